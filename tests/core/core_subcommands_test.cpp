// The sub-commands on a running core: the mode entries and their failure boxes, sync groups,
// random numbers, the animation bit, screens, the voice pan, the play flags and the script log.
#include <set>

#include "core_fixture.h"
#include "platform/random/random.h"
#include "platform/text/text.h"
#include "resources/resource_manager.h"
#include "script/script.h"
#include "support/bmp_builder.h"

namespace {

// Passes sub-command texts straight to SystemCommand on an initialised core and checks what they
// leave in script variables, play flags, system parameters, the log and the message boxes. Start
// has to come first in a test, since Core, Run and Var rely on the core and script it sets up.
// SubCommandCore republishes the members under test and records requests for system screens
// instead of opening them.
class SubCommandCore : public CGVXXCoreBasic {
 public:
  using CGVXXCoreBasic::SystemCommand;
  using CGVXXCoreBasic::syncCounter;
  using CGVXXCoreBasic::syncSize;
  using CGVXXCoreBasic::voicePans;
  // Keeps each request in call order and returns 0, so a test can compare the ids and pages
  // without a real screen.
  int32_t OpenSystemScreenFromScript(int32_t id, int32_t page) override {
    opened.emplace_back(id, page);
    return 0;
  }
  std::vector<std::pair<int32_t, int32_t>> opened;
};

class CoreSubCommandsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    GetSystemParameter().baseDir.clear();
  }
  // The system parameters are global and outlive the core, so the values changed by these tests
  // are put back here; the animation flags go back to all bits set.
  void TearDown() override {
    GetSystemParameter().backgroundNames.clear();
    GetSystemParameter().forcedAnimeLevel = 0;
    GetSystemParameter().animationFlags = 0xFFFFFFFFu;
    GetSystemParameter().layerActionType = 0;
    CoreTest::TearDown();
  }

  // The script declares the variables the tests use and loops at "boot", so a frame has nothing
  // else to run. The core is made as a SubCommandCore because Core() casts to it.
  void Start(const std::string& extraConfig = {}) {
    WriteConfig(extraConfig);
    testing_support::ScriptBuilder b;
    b.AddGlobal(u"@a");
    b.AddGlobal(u"@b");
    b.AddLocal(u"#n");
    b.Label(u"boot");
    b.Command(42);
    b.ToOffset(4, u"boot");
    b.Write();
    OpenWindow();
    core = std::make_unique<SubCommandCore>();
    ASSERT_TRUE(core->Init());
  }
  SubCommandCore& Core() { return static_cast<SubCommandCore&>(*core); }
  bool Run(const char16_t* text) { return Core().SystemCommand(text, nullptr); }
  // The name must be one that Start declares, since the result is dereferenced directly.
  int32_t& Var(const char16_t* name) { return *GetSystemParameter().script.ReferVariable(name); }
};

TEST_F(CoreSubCommandsTest, OnlyANullTextFailsAndEveryTextReturnsToScriptMode) {
  Start();
  EXPECT_FALSE(Run(nullptr));
  // Another mode is set by hand so that the return to script mode is visible even for an unknown
  // text.
  GetSystemParameter().coreMode = kModeClickWait;
  EXPECT_TRUE(Run(u"no such sub-command"));
  EXPECT_EQ(GetSystemParameter().coreMode, kModeScript);
}

TEST_F(CoreSubCommandsTest, AModeThatFailsToOpenSaysSoAndPlayGoesOnInScriptMode) {
  Start();
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"target", u"キャラクター選択画面のロードに失敗しました。\n"},
      {u"map", u"マップ画面のロードに失敗しました。\n"},
      {u"custom map", u"カスタムマップ画面のロードに失敗しました。\n"},
      {u"title", u"タイトル画面のロードに失敗しました。\n"},
  };
  GetLog().SetLevel(kLogCritical);  // the boxes are logged whatever the level
  for (const auto& [text, message] : cases) {
    // Emptied for each case, so the size check below counts only the box of this text.
    dialogs.dialogs.boxes.clear();
    EXPECT_TRUE(Run(text));
    ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.dialogs.boxes[0].text, message);
    EXPECT_EQ(dialogs.dialogs.boxes[0].caption, u"GVXX");
    EXPECT_TRUE(Logged(message)) << "the box reaches the log";
    EXPECT_EQ(GetSystemParameter().coreMode, kModeScript);
  }
  for (const auto& [text, message] : cases) EXPECT_TRUE(Logged(message)) << platform::text::ToUtf8(message);
}

// The counter is one less than the size: plain "sync" gives 1 and 2, "Sync4" gives 3 and 4. The
// second call replaces the first group; adding to it would leave the counter at 4.
TEST_F(CoreSubCommandsTest, SyncMakesAGroupOfAtLeastTwo) {
  Start();
  Run(u"sync");
  EXPECT_EQ(Core().syncCounter, 1);
  EXPECT_EQ(Core().syncSize, 2);
  Run(u"Sync4");
  EXPECT_EQ(Core().syncCounter, 3);
  EXPECT_EQ(Core().syncSize, 4);
}

TEST_F(CoreSubCommandsTest, TheLayerActionLevelIsSetAndNeverNegative) {
  Start();
  Run(u"forced LayerAction");
  EXPECT_EQ(GetSystemParameter().layerActionType, 1);
  Run(u"ActionType7");
  EXPECT_EQ(GetSystemParameter().layerActionType, 7);
  // A negative number is stored as 0, not as its absolute value.
  Run(u"ActionType-2");
  EXPECT_EQ(GetSystemParameter().layerActionType, 0);
}

TEST_F(CoreSubCommandsTest, RandomDrawsFromZeroToTheBound) {
  Start();
  platform::SeedRand(12345);
  std::set<int32_t> seen;
  for (int i = 0; i < 3000; ++i) {
    Run(u"random #n, 6");
    seen.insert(Var(u"#n"));
  }
  EXPECT_GE(*seen.begin(), 0);
  EXPECT_LE(*seen.rbegin(), 6);
  // The bound 6 itself may appear but is not required; 0 to 5 must each come up within the 3000
  // seeded draws.
  for (int v = 0; v < 6; ++v) EXPECT_TRUE(seen.count(v)) << v;
  Run(u"random @a");
  EXPECT_EQ(Var(u"@a"), 0);
  Run(u"random @nothing, 3");
  EXPECT_TRUE(Logged(u"random : 存在しない変数[@nothing]\n"));
}

TEST_F(CoreSubCommandsTest, TheAnimationBitCountsOnlyAboveTheForcedLevelWhileSkipping) {
  Start();
  CSystemParameter& sp = GetSystemParameter();
  // Bits 2 and 3 are set and the forced level is 3. Bit 2 therefore reads 1 in normal play but 0
  // while skipping, and bit 3 still reads 1 while skipping. A missing, negative or too large bit
  // number gives 0.
  sp.animationFlags = 0b1100;
  sp.forcedAnimeLevel = 3;
  struct {
    const char16_t* text;
    bool skip;
    int32_t expected;
  } cases[] = {
      {u"is animeted @a,2", false, 1}, {u"is animeted @a,2", true, 0}, {u"is animeted @a,3", true, 1},
      {u"is animeted @a,1", false, 0}, {u"is animeted @a", false, 0},  {u"is animeted @a,40", false, 0},
      {u"is animeted @a,-1", false, 0},
  };
  for (const auto& c : cases) {
    // Neither possible result is 7, so a sub-command that leaves the variable alone fails the
    // check.
    Var(u"@a") = 7;
    GetPlayFlags().current = c.skip ? kPlaySkip : 0;
    Run(c.text);
    EXPECT_EQ(Var(u"@a"), c.expected) << c.skip;
  }
  GetPlayFlags().current = 0;
  Run(u"is animeted @zz,1");
  EXPECT_TRUE(Logged(u"is animeted : 存在しない変数[@zz]\n"));
}

TEST_F(CoreSubCommandsTest, RandomBackgroundNeedsANameAndMakesABackgroundLayer) {
  dir.WriteFile("graphics/bg_only.bmp", testing_support::MakeBmp32(8, 8, std::vector<uint32_t>(64, 0xFF102030u)));
  ResetResourceManagerForTesting();
  Start();
  GetSystemParameter().backgroundNames.clear();
  Run(u"random bg");
  EXPECT_TRUE(Logged(u"random bg : 背景画像がありません。\n"));
  GetSystemParameter().backgroundNames = {u"bg_only"};
  Run(u"random bg");
  UDIBNode* node = core->GetLayerManager().GetFirstNode();
  // Getting the sentinel as first node would mean that no layer was made, so this comes before the
  // type is read.
  ASSERT_NE(node, core->GetLayerManager().GetSentinel());
  EXPECT_EQ(node->type, 1);
}

TEST_F(CoreSubCommandsTest, RandomBackgroundChoosesEveryNameAlike) {
  Start();
  const std::vector<std::u16string> names = {u"bg_a", u"bg_b", u"bg_c"};
  GetSystemParameter().backgroundNames = names;
  std::vector<int> chosen(names.size());
  // Draw i of one sequence, looked at first and then drawn by the sub-command.
  auto toDraw = [](int i) {
    // Reseeding and discarding i values puts the generator at the same point both times, so the
    // value read by the test is the one the sub-command draws next.
    platform::SeedRand(7);
    for (int k = 0; k < i; ++k) platform::Rand();
  };
  for (int i = 0; i < 300; ++i) {
    toDraw(i);
    const uint32_t r = static_cast<uint32_t>(platform::Rand());
    toDraw(i);
    Run(u"random bg");
    UDIBNode* node = core->GetLayerManager().GetFirstNode();
    ASSERT_NE(node, core->GetLayerManager().GetSentinel());
    // Scales a draw below 32768 to an index from 0 to 2: r = 20000 gives 60000 / 32768 = 1, which
    // is bg_b.
    ASSERT_EQ(node->name, names[r * 3 / 32768]) << r;
    ++chosen[r * 3 / 32768];
  }
  // An even choice gives about 100 of the 300 draws to each name; 60 leaves room for chance.
  for (int n : chosen) EXPECT_GT(n, 60);
}

TEST_F(CoreSubCommandsTest, OpenNamesAScreenAndItsPage) {
  Start();
  Run(u"open save, 3");
  Run(u"open FreeSight");
  Run(u"open nowhere,2");
  // A text without a page asks for page 0, and the unknown name adds no request.
  EXPECT_EQ(Core().opened, (std::vector<std::pair<int32_t, int32_t>>{{16, 3}, {112, 0}}));
  EXPECT_TRUE(Logged(u"open : 存在しない画面[nowhere,2]\n"));
}

TEST_F(CoreSubCommandsTest, PanIsKeptForTheSlotEvenWhenItIsNotApplied) {
  Start("[system]\r\ndisable pan=1\r\n");
  Run(u"pan L01");
  Run(u"pan R02");
  // A slot's key packs its two characters, the first in the low 16 bits: "01" becomes 0x00310030.
  const uint32_t key01 = u'0' | (static_cast<uint32_t>(u'1') << 16);
  const uint32_t key02 = u'0' | (static_cast<uint32_t>(u'2') << 16);
  EXPECT_EQ(Core().voicePans, (std::map<uint32_t, float>{{key01, -1.0f}, {key02, 1.0f}}));
  // The side letter must be a capital: "l03" is logged as out of range and adds no entry.
  Run(u"pan l03");
  EXPECT_TRUE(Logged(u"指定範囲外です\n"));
  EXPECT_EQ(Core().voicePans.size(), 2u);
  Run(u"pan off");
  EXPECT_TRUE(Core().voicePans.empty());
}

TEST_F(CoreSubCommandsTest, StoredFlagsComeBackAfterSkipAndAutoAreStopped) {
  Start();
  GetPlayFlags().current = kPlaySkip | kPlayAuto | kPlayWindowsHidden;
  Run(u"store flags");
  // The stored copy is taken before skip and auto are cleared, so it still holds both for the
  // restore.
  EXPECT_EQ(GetPlayFlags().stored, kPlaySkip | kPlayAuto | kPlayWindowsHidden);
  EXPECT_EQ(GetPlayFlags().current & (kPlaySkip | kPlayAuto), 0u);
  Run(u"restore flags");
  EXPECT_EQ(GetPlayFlags().current, kPlaySkip | kPlayAuto | kPlayWindowsHidden);
}

TEST_F(CoreSubCommandsTest, TheScriptLogWritesValuesOnlyWhenAskedFor) {
  Start();
  Var(u"@a") = 3;
  Var(u"#n") = 10;
  Run(u"log quiet '@a'");
  Run(u"begin count");
  EXPECT_FALSE(Logged(u"quiet"));
  EXPECT_FALSE(Logged(u"begin count"));

  // The configuration is swapped under the running core, so the setting has to be read when a
  // sub-command runs, not once at Init.
  GetConfiguration().Clear();
  ASSERT_TRUE(GetConfiguration().LoadFromBytes(std::string(kBaseConfig) + "output script log=1\r\n"));
  Run(u"log a='@a' n='#n' end");
  EXPECT_TRUE(Logged(u"a=3 n=10 end\n"));
  Run(u"begin count");
  clock.clock.Advance(5);
  Run(u"end count");
  EXPECT_TRUE(Logged(u"begin count\n"));
  EXPECT_TRUE(Logged(u"end count: "));
}

TEST_F(CoreSubCommandsTest, MissingMoviesAreSkippedWithoutABox) {
  Start();
  // True does not mean that a movie played; an unknown text returns it as well.
  EXPECT_TRUE(Run(u"op"));
  EXPECT_TRUE(Run(u"staffroll"));
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

}  // namespace
