// The museum on the engine core: the "museum" sub-command enters it, the mode buttons switch its
// sub-phases and the return button leads to the title; the scene page renders its thumbnails
// once into the cache folder and reads them back afterwards (again when a source picture
// changes), without unlocking a costume or marking a CG seen; a click on an open scene starts
// its replay, whose end returns to the scene page; a CG thumbnail opens the viewer without
// touching the player's cut-in option.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/engine_keys.h"
#include "core_fixture.h"
#include "graphics/dib.h"
#include "platform/text/text.h"
#include "resources/resource_manager.h"
#include "support/bmp_builder.h"
#include "support/gallery_builder.h"

namespace {

// Runs the museum on a real core with generated pictures, scene and CG tables and a small script,
// steering it with a simulated cursor and confirm key. Start builds the world and the core,
// EnterScenes or the sub-command opens the museum, and each click needs frames around it because
// hovering and reacting happen in the update. Results are read from the mode, the play flags, the
// script position, the composed frame and the files in the cache folder. Tests mark scenes or CGs
// seen before entering, since that decides which thumbnails are open.
class MuseumCore : public CGVXXCoreBasic {
 public:
  using CGVXXCoreBasic::SystemCommand;
};

// The size of one thumbnail. The strip stacks a page's thumbnails vertically, so two of them make
// it 120 x 180.
constexpr int kThumbW = 120, kThumbH = 90;
constexpr uint32_t kBackground1 = 0xFF2040C0, kBackground2 = 0xFFC04020;

class CoreMuseumTest : public CoreTest {
 protected:
  // thumbnailName sets the cache file pattern of the scene page only; the CG page keeps its own.
  // For the first page "sc%02d" gives "sc00".
  void Start(const std::string& thumbnailName = "sc%02d") {
    const std::string config =
        "[museum phase]\r\nbase=mz_base\r\nreturn to title=mz_ret, 2, 700, 0\r\n"
        "mode0=mz_mode, 3, 0, 0\r\nmode1=mz_mode, 3, 40, 0\r\nmode2=mz_mode, 3, 80, 0\r\nmode3=mz_mode, 3, 120, 0\r\n"
        "[museum phase - bgm]\r\nhit table=mz_hit\r\n"
        "[museum phase - cg]\r\nhit table=mz_hit\r\nthumb0 pos=100, 100\r\nthumb1 pos=300, 100\r\nthumbnail name=cg%02d\r\n"
        "[museum phase - scene]\r\nhit table=mz_hit\r\nthumb0 pos=100, 100\r\nthumb1 pos=300, 100\r\n"
        "page icon0=mz_page, 3, 100, 500\r\nthumbnail name=" + thumbnailName + "\r\n"
        "[museum phase - bu]\r\nhit table=mz_hit\r\n"
        "[cg viewer]\r\nbust prefix=bu\r\n";
    WriteConfig(config);
    Picture("mz_base", testing_support::MakeBmp32(800, 600, 0xFF101010));
    Picture("mz_mode", testing_support::MakeBmp32(40, 60, 0xFF808080));
    Picture("mz_ret", testing_support::MakeBmp32(100, 40, 0xFF606060));
    Picture("mz_page", testing_support::MakeBmp32(40, 60, 0xFF505050));
    // Mode buttons 107 to 110 along the top, the return button at the right, two thumbnails.
    Picture("mz_hit", testing_support::MakeHitTable(800, 600, {{0, 0, 800, 600, 0xFF}, {0, 0, 40, 20, 107},
                                                               {40, 0, 40, 20, 108}, {80, 0, 40, 20, 109},
                                                               {120, 0, 40, 20, 110}, {700, 0, 100, 20, 125},
                                                               {100, 100, kThumbW, kThumbH, 0},
                                                               {300, 100, kThumbW, kThumbH, 1}}));
    Picture("sbg01", testing_support::MakeBmp32(800, 600, kBackground1));
    Picture("sbg02", testing_support::MakeBmp32(800, 600, kBackground2));
    Picture("ev01", testing_support::MakeBmp32(800, 600, 0xFF00FF00));
    Picture("bu01u0010a", testing_support::MakeBmp32(200, 400, 0xFFFFFFFF));
    Picture("bu01u0010a01", testing_support::MakeBmp32(200, 400, 0x00000000));
    // Scene 0 has a background and a bust, scene 1 a background only. The script below has a label
    // for scene01 but none for scene02, which the missing-label test relies on.
    dir.WriteFile("scene.dat", std::string_view("0,0,scene01,sbg01,\"bu01u0010a01,100,0\",c01\r\n0,1,scene02,sbg02\r\n"));
    dir.WriteFile("cg.dat", testing_support::BuildCgDat({{{{0, {0}, {}}}, {{0, {1}, {}}}}}, {u"ev01", u"sbg02"}));
    // The folder is made up front, so the tests can tell an empty cache from an absent one.
    std::filesystem::create_directories(dir.Path() + "/cache");
    ResetResourceManagerForTesting();
    testing_support::ScriptBuilder b;
    b.Label(u"boot");
    b.Command(42);
    b.ToOffset(4, u"boot");
    // Taken just before the label is placed, so it is the offset a jump to title lands on; sceneAt
    // works the same way.
    titleAt = b.Offset();
    b.Label(u"title");
    b.Command(42);
    b.ToOffset(4, u"title");
    sceneAt = b.Offset();
    b.Label(u"scene01");
    // The two 54 commands, first with the scene's label index and then with -1, enclose the scene.
    // A replay started at the label meets the second within a few frames.
    b.WithOperand(54, b.LabelIndex(u"scene01"));
    b.Command(42);
    b.WithOperand(54, -1);
    b.Command(42);
    b.ToOffset(4, u"scene01");
    b.Write();
    OpenWindow();
    core = std::make_unique<MuseumCore>();
    ASSERT_TRUE(core->Init());
    window.active = true;
    // Character 1 with two wears, neither unlocked.
    GetSystemParameter().wearTable.assign(1, std::vector<WearEntry>(2));
  }
  // Has to bear being called twice in a row: the thumbnail name test calls it after each name, and
  // the framework calls it once more at the end.
  void TearDown() override {
    CoreTest::TearDown();
    ResetResourceManagerForTesting();
  }
  void Picture(const std::string& name, const std::vector<uint8_t>& bmp) { dir.WriteFile("graphics/system/" + name + ".bmp", bmp); }
  MuseumCore& Core() { return static_cast<MuseumCore&>(*core); }
  CMuseumMode& Museum() { return core->GetMuseumMode(); }
  static int Mode() { return GetSystemParameter().coreMode; }
  void Frame() {
    clock.clock.Advance(20);
    core->Update();
  }
  // Waits out a fade, at most 60 frames or 1200 ms of fake time, then runs one more frame so that
  // the page is updated and drawn without the fade.
  void Settle() {
    for (int i = 0; i < 60 && core->IsTransitionRunning(); ++i) Frame();
    Frame();
  }
  // The cursor onto (x, y), a frame, then a click there.
  void ClickAt(int x, int y) {
    GetSystemParameter().mouseX = x;
    GetSystemParameter().mouseY = y;
    Frame();
    core->PushButton(kKeyConfirm);
    Frame();
  }
  // A failed ASSERT leaves only this helper, not the test that called it.
  void EnterScenes() {
    ASSERT_TRUE(Core().SystemCommand(u"museum", nullptr));
    ASSERT_EQ(Mode(), kModeMuseum);
    Settle();
    ClickAt(85, 5);  // mode button 2
    ASSERT_EQ(Museum().GetSubPhase(), CMuseumMode::kScenePages);
  }
  // The surface is stored bottom row first, so y is flipped: (160, 145) is in row 454, index 454 *
  // 800 + 160 = 363360.
  uint32_t FrameAt(int x, int y) { return core->GetFrameSurface().GetPixels32()[(599 - y) * 800 + x]; }
  std::string CacheFile(const std::string& name) const { return dir.Path() + "/cache/" + name; }
  // Fails once for each box and prints its text, which tells more than a bare count would.
  void NoBoxes() {
    for (const auto& box : dialogs.dialogs.boxes) ADD_FAILURE() << platform::text::ToUtf8(box.text);
  }
  // The same colour, give or take the rounding of a blend.
  static bool Near(uint32_t a, uint32_t b) {
    for (int c = 0; c < 24; c += 8) {
      const int d = static_cast<int>((a >> c) & 0xFF) - static_cast<int>((b >> c) & 0xFF);
      if (d > 2 || d < -2) return false;
    }
    return true;
  }
  static int32_t At() { return GetSystemParameter().script.GetProgramCounter(); }

  uint32_t titleAt = 0, sceneAt = 0;
};

TEST_F(CoreMuseumTest, TheSubCommandEntersTheModeButtonsSwitchAndTheReturnButtonLeadsToTheTitle) {
  Start();
  ASSERT_TRUE(Core().SystemCommand(u"museum", nullptr));
  EXPECT_EQ(Mode(), kModeMuseum);
  EXPECT_TRUE(core->IsTransitionRunning());
  Settle();
  EXPECT_EQ(Museum().GetSubPhase(), CMuseumMode::kMusic);
  // Each step picks a button other than the one before, so every click has to cause a switch.
  // Button k starts at x = 40 * k; for 3 the click at 125 falls in 120 to 159.
  for (int k : {1, 3, 2, 0}) {
    ClickAt(40 * k + 5, 5);
    EXPECT_EQ(Museum().GetSubPhase(), k);
  }
  ClickAt(750, 5);
  EXPECT_EQ(Mode(), kModeScript);
  EXPECT_EQ(At(), static_cast<int32_t>(titleAt));
  NoBoxes();
}

TEST_F(CoreMuseumTest, AMuseumThatCannotOpenIsReportedAndTheScriptGoesOn) {
  Start();
  // Replaces the settings after Init has run. The museum reads its section on entry, so the
  // missing button shows up only when the sub-command is given.
  WriteConfig("[museum phase]\r\nbase=mz_base\r\n");  // no return button
  Core().SystemCommand(u"museum", nullptr);
  EXPECT_EQ(Mode(), kModeScript);
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"ミュージアム画面のロードに失敗しました。\n");
}

TEST_F(CoreMuseumTest, TheScenePageRendersItsStripOnceAndReadsItFromTheCacheAfterwards) {
  Start();
  // Opens scene 0 alone, which leaves thumbnail 1 as the locked counterpart on the same page.
  GetSystemParameter().sceneList.MarkSeen(u"scene01");
  EnterScenes();
  EXPECT_EQ(Museum().LastStripSource(), CMuseumMode::StripSource::kRendered);
  ASSERT_TRUE(std::filesystem::exists(CacheFile("sc00")));
  const UDIB& strip = Museum().ThumbnailStrip();
  EXPECT_EQ(strip.Width(), kThumbW);
  EXPECT_EQ(strip.Height(), 2 * kThumbH);
  // Thumbnail 0 is open and drawn darkened; thumbnail 1 is locked and not drawn.
  const uint32_t shown = FrameAt(100 + 60, 100 + 45);
  EXPECT_NE(shown, 0xFF101010u);
  EXPECT_EQ(FrameAt(300 + 60, 100 + 45), 0xFF101010u);
  // The costume shown by the thumbnail stays locked, the CG it shows unseen.
  EXPECT_EQ(GetSystemParameter().wearTable[0][1].seen, 0);
  EXPECT_EQ(GetPlayFlags().current & kPlayThumbnail, 0u);
  const auto written = std::filesystem::last_write_time(CacheFile("sc00"));

  // The next visit reads the cache file and draws the same picture.
  ClickAt(5, 5);
  ClickAt(85, 5);
  EXPECT_EQ(Museum().LastStripSource(), CMuseumMode::StripSource::kCache);
  EXPECT_EQ(std::filesystem::last_write_time(CacheFile("sc00")), written);
  EXPECT_EQ(FrameAt(100 + 60, 100 + 45), shown);

  // A picture the thumbnails are made of changes: the strip is rendered again.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Picture("sbg01", testing_support::MakeBmp32(800, 600, 0xFF20C040));
  ResetResourceManagerForTesting();
  ClickAt(5, 5);
  ClickAt(85, 5);
  EXPECT_EQ(Museum().LastStripSource(), CMuseumMode::StripSource::kRendered);
  EXPECT_NE(FrameAt(100 + 60, 100 + 45), shown);
  NoBoxes();
}

TEST_F(CoreMuseumTest, AThumbnailNameThatIsNoPagePatternOrLeavesTheCacheFolderIsNeverWritten) {
  // In turn: a path out of the folder, a conversion that is not a number, two conversions, a
  // subfolder, and no page number at all. Each must still render the strip for display but skip
  // the cache file.
  for (const char* name : {"../out%d", "sc%s", "sc%d%d", "sub/sc%d", "scenes"}) {
    SCOPED_TRACE(name);
    Start(name);
    GetSystemParameter().sceneList.MarkSeen(u"scene01");
    EnterScenes();
    EXPECT_EQ(Museum().LastStripSource(), CMuseumMode::StripSource::kRendered);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() + "/cache"));
    // Where "../out%d" would have landed for page 0.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/out0"));
    EXPECT_NE(FrameAt(100 + 60, 100 + 45), 0xFF101010u) << "the rendered strip is still shown";
    // Ends this round's core and folder use, so the next Start begins with a new core.
    TearDown();
  }
}

TEST_F(CoreMuseumTest, AnOpenSceneStartsItsReplayWhoseEndReturnsToTheScenePage) {
  Start();
  // Set to off beforehand, so a replay that switched cut-ins on for itself would be noticed.
  GetSystemParameter().cutInEnabled = 0;
  GetSystemParameter().sceneList.MarkSeen(u"scene01");
  EnterScenes();
  ClickAt(300 + 10, 100 + 10);  // locked: nothing
  EXPECT_EQ(Mode(), kModeMuseum);
  // Spelled out instead of using ClickAt, whose closing frame would already run the script past
  // sceneAt before the position is checked.
  GetSystemParameter().mouseX = GetSystemParameter().mouseY = 110;
  Frame();
  core->PushButton(kKeyConfirm);
  EXPECT_EQ(Mode(), kModeScript);
  EXPECT_NE(GetPlayFlags().current & kPlayReplay, 0u);
  EXPECT_EQ(At(), static_cast<int32_t>(sceneAt));
  EXPECT_EQ(GetSystemParameter().cutInEnabled, 0) << "the player's option";
  // The bound keeps a replay that never ends from hanging the test; the check after the loop then
  // fails.
  for (int i = 0; i < 10 && Mode() != kModeMuseum; ++i) Frame();
  EXPECT_EQ(Mode(), kModeMuseum);
  EXPECT_EQ(GetPlayFlags().current & kPlayReplay, 0u);
  EXPECT_EQ(Museum().GetSubPhase(), CMuseumMode::kScenePages);
  Settle();
  // The strip was written when the scenes were first entered, so the return from the replay finds
  // it in the cache.
  EXPECT_EQ(Museum().LastStripSource(), CMuseumMode::StripSource::kCache);
  EXPECT_NE(FrameAt(100 + 60, 100 + 45), 0xFF101010u);
  ClickAt(750, 5);
  EXPECT_EQ(Mode(), kModeScript);
  NoBoxes();
}

TEST_F(CoreMuseumTest, ASceneWhoseLabelTheScriptLacksIsReportedAndTheMuseumStays) {
  Start();
  // Marked seen so that the thumbnail is open and the click gets as far as looking up the label.
  GetSystemParameter().sceneList.MarkSeen(u"scene02");
  EnterScenes();
  ClickAt(300 + 10, 100 + 10);
  EXPECT_EQ(Mode(), kModeMuseum);
  EXPECT_EQ(GetPlayFlags().current & kPlayReplay, 0u);
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"指定されたlabelは登録されていません : scene02\n");
  // One more update, since a replay wrongly begun would show only when the script gets to run.
  Frame();
  EXPECT_EQ(Mode(), kModeMuseum) << "the script does not run from its start as a replay";
}

TEST_F(CoreMuseumTest, ACgThumbnailOpensTheViewerWithoutTouchingTheCutInOption) {
  Start();
  GetSystemParameter().cutInEnabled = 0;
  GetSystemParameter().gallery.MarkSeen(u"ev01");
  ASSERT_TRUE(Core().SystemCommand(u"museum", nullptr));
  Settle();
  ClickAt(45, 5);  // mode button 1
  ASSERT_EQ(Museum().GetSubPhase(), CMuseumMode::kCgPages);
  EXPECT_FALSE(GetSystemParameter().gallery.HasComplete(0, 1)) << "rendering marked nothing seen";
  ClickAt(100 + 10, 100 + 10);
  // The viewer sets the same flag as a scene replay, although the mode remains the museum.
  EXPECT_NE(GetPlayFlags().current & kPlayReplay, 0u);
  EXPECT_EQ(GetSystemParameter().cutInEnabled, 0);
  Frame();
  EXPECT_TRUE(Near(FrameAt(400, 300), 0xFF00FF00u)) << "the viewer shows the CG";
  // The group's only CG: the next click closes the viewer and shows the page again.
  ClickAt(400, 300);
  EXPECT_EQ(GetPlayFlags().current & kPlayReplay, 0u);
  Frame();
  // The page's plain base colour, compared exactly: no trace of the green CG remains.
  EXPECT_EQ(FrameAt(400, 300), 0xFF101010u);
  EXPECT_EQ(Mode(), kModeMuseum);
}

}  // namespace
