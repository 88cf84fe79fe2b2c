// The core's save files: the slot file's head, preview and game state, the restore of a loaded
// slot, save\common.dat across a restart, that a failed save keeps the previous file, that a
// foreign slot or common file changes nothing, that a common block that does not fit costs only
// that block, and that a common file not read whole is kept beside before it is written over.
#include <algorithm>
#include <filesystem>

#include "core_fixture.h"
#include "graphics/image_loader.h"
#include "platform/text/text.h"
#include "script/save_stream.h"
#include "script/slot_preview.h"
#include "support/bmp_builder.h"
#include "sound/bgm_player.h"
#include "sound/sound_device.h"
#include "sound/voice_player.h"

namespace {

// The core with the members a save carries in reach of the tests.
class SavingCore : public CGVXXCoreBasic {
 public:
  using CGVXXCoreBasic::AutoSave;
  using CGVXXCoreBasic::LoadRulePicture;
  using CGVXXCoreBasic::backgroundVoices;
  using CGVXXCoreBasic::currentBgm;
  using CGVXXCoreBasic::loopingSe;
  using CGVXXCoreBasic::syncSize;
  using CGVXXCoreBasic::voicePans;
  using CGVXXCoreBasic::waitDeadline;

  // The sounds a restore starts, as "kind:name:loop".
  std::vector<std::u16string> started;
  void PlayBgm(const char16_t* name, float, bool loop) override {
    started.push_back(u"bgm:" + std::u16string(name) + (loop ? u":loop" : u":once"));
  }
  void PlaySe(const char16_t* name, int32_t loopCount) override {
    started.push_back(u"se:" + std::u16string(name) + (loopCount < 0 ? u":loop" : u":once"));
  }
  uint32_t PlayVoice(int kind, const char16_t* name, bool, bool) override {
    started.push_back((kind == 5 ? u"bgv:" : u"voice:") + std::u16string(name));
    return 0;
  }
};

uint32_t U32At(const std::vector<uint8_t>& b, std::size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

std::u16string TextAt(const std::vector<uint8_t>& b, std::size_t at, std::size_t units) {
  std::u16string s;
  for (std::size_t i = 0; i < units; ++i) s += static_cast<char16_t>(b[at + 2 * i] | (b[at + 2 * i + 1] << 8));
  return s;
}

class CoreSaveTest : public CoreTest {
 protected:
  // A looping script with an "@" variable on register 0, a "#" variable, two strings and a
  // message.
  static void WriteSaveScript() {
    testing_support::ScriptBuilder b;
    b.AddGlobal(u"@a");
    b.AddLocal(u"#l");
    b.AddRegister(0, 0x102, 0);
    b.String(u"theme");
    b.String(u"rain");
    b.String(u"*fanfare");
    b.AddMessageText(u"hello");
    b.Label(u"boot");
    b.Command(42);
    b.ToOffset(4, u"boot");
    b.Write();
  }

  void Start(const std::string& mainWindowExtra = {}) {
    GetConfiguration().Clear();
    ASSERT_TRUE(GetConfiguration().LoadFromBytes("[main window]\r\nwidth=800\r\nheight=600\r\n" + mainWindowExtra +
                                                 "[log]\r\nname=gvxx.log\r\nlevel=debug\r\n"));
    WriteSaveScript();
    OpenWindow();
    auto made = std::make_unique<SavingCore>();
    saving = made.get();
    core = std::move(made);
    ASSERT_TRUE(core->Init());
  }

  // A new core on the same game, as at the next start.
  void Restart() {
    core->Release();
    core.reset();
    GetSystemParameter().script.Unload();
    GetSystemParameter().objectManager = nullptr;
    auto made = std::make_unique<SavingCore>();
    saving = made.get();
    core = std::move(made);
    ASSERT_TRUE(core->Init());
  }

  // Everything a slot load may change, as bytes.
  std::vector<uint8_t> GameState() {
    SaveWriter w;
    CSystemParameter& sp = GetSystemParameter();
    sp.SaveSlotData(w);
    w.PutU8(saving->syncSize);
    w.PutI32(saving->currentBgm);
    for (int32_t v : saving->loopingSe) w.PutI32(v);
    for (const auto& [k, v] : saving->backgroundVoices) {
      w.PutU32(k);
      w.PutI32(v);
    }
    for (const auto& [k, v] : saving->voicePans) {
      w.PutU32(k);
      w.PutF32(v);
    }
    core->GetLayerManager().Save(w);
    core->GetWindowManager().SaveStates(w);
    w.PutU32(GetPlayFlags().current);
    return w.Take();
  }

  // Everything a common-data load may change, as bytes.
  std::vector<uint8_t> CommonState() {
    SaveWriter w;
    GetSystemParameter().SaveCommonData(w);
    w.PutF32(GetSoundDevice().GetMasterVolume());
    w.PutF32(GetBgmPlayer().GetVolume());
    w.PutF32(GetBgmPlayer().GetAttenuation());
    core->GetWindowManager().SaveHoldStates(w);
    return w.Take();
  }

  // A game state that differs from the defaults in every block.
  void MakeSomeState() {
    CSystemParameter& sp = GetSystemParameter();
    sp.coreMode = kModeClickWait;
    sp.freeSightView = 1;
    *sp.script.ReferVariable(u"#l") = 5;
    saving->currentBgm = 0;
    saving->loopingSe = {1};
    saving->backgroundVoices = {{0x00420041u, 1}};
    saving->voicePans = {{0x00420041u, 0.5f}};
    core->GetLayerManager().CreateLayer(kLayerImage, u"white", 10, 20, kLayerShown);
  }

  std::vector<uint8_t> SlotFile(const std::string& name) { return dir.ReadFile("save/" + name); }

  SavingCore* saving = nullptr;
};

}  // namespace

TEST_F(CoreSaveTest, SlotFileHasTheDigestLengthThumbnailPreviewAndGameState) {
  struct Case {
    const char* extra;
    std::size_t thumbnailBytes;
  } cases[] = {{"", 0}, {"thumbnail ratio=0.25\r\n", 200 * 150 * 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    Start(c.extra);
    *GetSystemParameter().script.ReferVariable(u"@a") = 42;
    ASSERT_TRUE(core->SaveSlot(1));
    const std::vector<uint8_t> file = SlotFile("no001");
    ASSERT_GE(file.size(), 36 + c.thumbnailBytes + kSlotPreviewSize);
    const CSystemParameter& sp = GetSystemParameter();
    EXPECT_EQ(std::string(file.begin(), file.begin() + 32), std::string(sp.scriptDigest.begin(), sp.scriptDigest.end()));
    EXPECT_EQ(U32At(file, 32), c.thumbnailBytes + 584);
    const std::size_t preview = 36 + c.thumbnailBytes;
    EXPECT_EQ(TextAt(file, preview, 16), std::u16string(u"2026/12/18") + std::u16string(6, u'\0'));
    EXPECT_EQ(TextAt(file, preview + 32, 16), std::u16string(u"09:30:15") + std::u16string(8, u'\0'));
    EXPECT_EQ(U32At(file, preview + 64), 42u);  // register 0 is "@a"
    EXPECT_EQ(U32At(file, preview + 68), 0u);   // register 1 is not mapped
    // The game state begins with the frame mode of the parameters' block.
    SaveWriter block;
    sp.SaveSlotData(block);
    EXPECT_TRUE(std::equal(block.Bytes().begin(), block.Bytes().end(), file.begin() + preview + 584));
    EXPECT_TRUE(dialogs.dialogs.boxes.empty());
    TearDown();
    SetUp();
  }
}

TEST_F(CoreSaveTest, QuickAndAutoSaveUseTheirSlotNumbers) {
  Start();
  EXPECT_TRUE(saving->QuickSave());
  EXPECT_TRUE(dir.Exists("save/no-01"));
  EXPECT_TRUE(saving->QuickLoad());
  EXPECT_TRUE(saving->AutoSave());
  EXPECT_TRUE(dir.Exists("save/no000"));
  std::filesystem::remove("save/no000");
  // A replay makes no auto save.
  GetPlayFlags().current = kPlayReplay;
  EXPECT_FALSE(saving->AutoSave());
  EXPECT_FALSE(dir.Exists("save/no000"));
}

TEST_F(CoreSaveTest, LoadedSlotRestoresTheSavedGame) {
  Start();
  MakeSomeState();
  GetPlayFlags().current = kPlaySkip | kPlayAuto;
  ASSERT_TRUE(core->SaveSlot(2));
  GetPlayFlags().current = 0;
  const std::vector<uint8_t> saved = GameState();

  CSystemParameter& sp = GetSystemParameter();
  sp.coreMode = kModeScript;
  sp.freeSightView = 0;
  *sp.script.ReferVariable(u"#l") = 0;
  saving->currentBgm = -1;
  saving->loopingSe.clear();
  saving->backgroundVoices.clear();
  saving->voicePans.clear();
  core->GetLayerManager().Clear();
  GetPlayFlags().current = kPlaySkip | kPlayAuto;
  GetPlayFlags().stored = kPlaySkip;
  saving->waitDeadline = 1234;

  ASSERT_TRUE(core->LoadSlot(2));
  EXPECT_EQ(GameState(), saved);
  EXPECT_EQ(sp.coreMode, kModeClickWait);
  EXPECT_EQ(core->GetLayerManager().CountLayers(), 1);
  // Skip and auto are off after a load, and no wait is pending.
  EXPECT_EQ(GetPlayFlags().current, 0u);
  EXPECT_EQ(GetPlayFlags().stored, 0u);
  EXPECT_EQ(saving->waitDeadline, kNoWait);
  EXPECT_EQ(sp.mouseX, -1);
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

TEST_F(CoreSaveTest, LoadedSlotStartsItsMusicLoopingEffectsAndBackgroundVoicesAgain) {
  struct Case {
    int32_t bgm;
    std::vector<std::u16string> started;
  } cases[] = {
      {0, {u"bgm:theme:loop", u"se:rain:loop", u"bgv:rain"}},
      {2, {u"bgm:fanfare:once", u"se:rain:loop", u"bgv:rain"}},  // a "*" name plays once
      {-1, {u"se:rain:loop", u"bgv:rain"}},
      {57, {u"se:rain:loop", u"bgv:rain"}},  // no such string: nothing to play
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bgm);
    MakeSomeState();
    saving->currentBgm = c.bgm;
    ASSERT_TRUE(core->SaveSlot(1));
    saving->started.clear();
    ASSERT_TRUE(core->LoadSlot(1));
    EXPECT_EQ(saving->started, c.started);
    EXPECT_EQ(saving->currentBgm, c.bgm);
  }
}

TEST_F(CoreSaveTest, MissingOrForeignSlotIsRefusedSilentlyWithNothingChanged) {
  Start();
  MakeSomeState();
  ASSERT_TRUE(core->SaveSlot(1));
  std::vector<uint8_t> foreign = SlotFile("no001");
  foreign[5] ^= 0x01;
  dir.WriteFile("save/no002", foreign);
  dir.WriteFile("save/no003", std::vector<uint8_t>(foreign.begin(), foreign.begin() + 20));
  core->GetLayerManager().Clear();
  GetSystemParameter().coreMode = kModeScript;
  const std::vector<uint8_t> before = GameState();
  for (int slot : {9, 2, 3}) {
    SCOPED_TRACE(slot);
    EXPECT_FALSE(core->LoadSlot(slot));
    EXPECT_EQ(GameState(), before);
  }
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

TEST_F(CoreSaveTest, DamagedSlotIsRefusedWithNothingChanged) {
  Start();
  MakeSomeState();
  ASSERT_TRUE(core->SaveSlot(1));
  const std::vector<uint8_t> good = SlotFile("no001");
  const std::size_t state = 36 + U32At(good, 32);

  core->GetLayerManager().Clear();
  core->GetLayerManager().CreateLayer(kLayerImage, u"black", 0, 0, kLayerShown);
  GetSystemParameter().coreMode = kModeScript;
  *GetSystemParameter().script.ReferVariable(u"#l") = 77;
  saving->currentBgm = 1;
  const std::vector<uint8_t> before = GameState();

  std::vector<std::vector<uint8_t>> damaged;
  // Every cut from just after the digest to one byte short of the end.
  for (std::size_t size = 33; size < good.size(); size += (size < state ? 97 : 1))
    damaged.emplace_back(good.begin(), good.begin() + size);
  // A head length past the end, and huge counts of looping effects after the parameters.
  std::vector<uint8_t> bad = good;
  testing_support::ScriptBuilder::PatchU32(bad, 32, 0x7FFFFFF0u);
  damaged.push_back(bad);
  SaveWriter block;
  GetSystemParameter().SaveSlotData(block);
  bad = good;
  testing_support::ScriptBuilder::PatchU32(bad, state + block.Size() + 1 + 4, 0xFFFFFFFFu);
  damaged.push_back(bad);

  std::size_t boxes = 0;
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    dir.WriteFile("save/no004", damaged[i]);
    ASSERT_FALSE(core->LoadSlot(4)) << damaged[i].size();
    ASSERT_EQ(GameState(), before) << damaged[i].size();
    if (dialogs.dialogs.boxes.size() > boxes) {
      ++boxes;
      ASSERT_EQ(dialogs.dialogs.boxes.size(), boxes);
      EXPECT_EQ(dialogs.dialogs.boxes.back().caption, u"GVXX");
      EXPECT_EQ(dialogs.dialogs.boxes.back().text,
                u"セーブデータの読み込みに失敗しました。\nセーブデータが破損している可能性があります。\n"
                u"続行すると動作が不安定になる恐れがある為、ゲームを再起動してください。");
    }
  }
  // A file that breaks after its parameters' block says so; one whose parameters do not fit
  // this game is refused without a word.
  EXPECT_GT(boxes, 0u);
  EXPECT_LT(boxes, damaged.size());
}

TEST_F(CoreSaveTest, FailedSaveKeepsThePreviousFileAndSaysSo) {
  Start();
  ASSERT_TRUE(core->SaveSlot(1));
  const std::vector<uint8_t> previous = SlotFile("no001");
  // A layer name the loader would refuse makes the layer list fail to save.
  core->GetLayerManager().CreateLayer(kLayerImage, std::u16string(300, u'x').c_str(), 0, 0, kLayerShown);
  EXPECT_FALSE(core->SaveSlot(1));
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"データの保存に失敗しました。");
  EXPECT_EQ(dialogs.dialogs.boxes[0].caption, u"GVXX");
  EXPECT_EQ(SlotFile("no001"), previous);
  EXPECT_FALSE(core->SaveSlot(5));
  EXPECT_FALSE(dir.Exists("save/no005"));
  // Nothing but the finished files is left in the folder.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("save")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"common.dat", "no001"}));
}

TEST_F(CoreSaveTest, ThumbnailIsTheSceneShrunkWithoutMarkingAnythingSeen) {
  Start("thumbnail ratio=0.25\r\n");
  core->GetLayerManager().CreateLayer(kLayerBackground, u"white", 0, 0, kLayerShown);
  ASSERT_TRUE(saving->MakeThumbnail(false));
  const std::vector<uint8_t>& thumbnail = core->GetThumbnailBuffer();
  ASSERT_EQ(thumbnail.size(), 200u * 150u * 4u);
  // The layers drawn on an empty picture, shrunk by the ratio: a light, opaque picture.
  UDIB scene;
  ASSERT_TRUE(scene.Create(800, 600, 0));
  UDIBNode::DrawList(core->GetLayerManager().GetFirstNode(), scene, 0, 0);
  std::vector<uint8_t> expected;
  ShrinkImage(scene, expected, 0.25f);
  EXPECT_EQ(thumbnail, expected);
  EXPECT_GE(U32At(thumbnail, 0), 0xFFF0F0F0u);
  EXPECT_EQ(GetPlayFlags().current & kPlayThumbnail, 0u);
  ASSERT_TRUE(core->SaveSlot(1));
  const std::vector<uint8_t> file = SlotFile("no001");
  EXPECT_TRUE(std::equal(thumbnail.begin(), thumbnail.end(), file.begin() + 36));
}

TEST_F(CoreSaveTest, RuleThatIsNoGameSizePictureKeepsTheThumbnails) {
  dir.WriteFile("graphics/rule.bmp", testing_support::MakeBmp32(800, 600, 0xFF808080u));
  dir.WriteFile("graphics/small.bmp", testing_support::MakeBmp32(80, 60, 0xFF808080u));
  dir.WriteFile("graphics/grey8.bmp", testing_support::MakeBmp8(800, 600, std::vector<uint8_t>(800 * 600, 0), {0x808080}));
  Start("thumbnail ratio=0.25\r\n");
  const std::size_t withThumbnail = 200u * 150u * 4u + 584u;
  for (const char16_t* rule : {u"missing", u"small", u"grey8", u"rule"}) {
    SCOPED_TRACE(testing::PrintToString(platform::text::ToUtf8(rule)));
    saving->LoadRulePicture(rule);
    ASSERT_TRUE(saving->MakeThumbnail(false));
    ASSERT_TRUE(core->SaveSlot(1));
    EXPECT_EQ(U32At(SlotFile("no001"), 32), withThumbnail);
  }
  EXPECT_TRUE(Logged(u"LoadRulePicture : ルール画像として使えません : small\n"));
  EXPECT_TRUE(Logged(u"LoadRulePicture : ルール画像として使えません : missing\n"));
}

TEST_F(CoreSaveTest, CommonDataComesBackAtTheNextStart) {
  Start();
  CSystemParameter& sp = GetSystemParameter();
  sp.messageSpeed = 7;
  sp.lastSaveSlot = 12;
  *sp.script.ReferVariable(u"@a") = 42;
  sp.script.MarkMessageRead(0);
  GetSoundDevice().SetMasterVolume(0.5f);
  GetBgmPlayer().SetVolume(0.3f);
  GetBgmPlayer().SetAttenuation(0.7f);
  Restart();  // Release writes the common data, Init reads it over the defaults
  EXPECT_EQ(sp.messageSpeed, 7);
  EXPECT_EQ(sp.lastSaveSlot, 12);
  EXPECT_EQ(*sp.script.ReferVariable(u"@a"), 42);
  EXPECT_TRUE(sp.script.IsMessageRead(0));
  EXPECT_EQ(GetSoundDevice().GetMasterVolume(), 0.5f);
  EXPECT_EQ(GetBgmPlayer().GetVolume(), 0.3f);
  EXPECT_EQ(GetBgmPlayer().GetAttenuation(), 0.7f);
  // The file opens with the parameters' block.
  SaveWriter block;
  sp.SaveCommonData(block);
  const std::vector<uint8_t> file = dir.ReadFile("save/common.dat");
  EXPECT_TRUE(std::equal(block.Bytes().begin(), block.Bytes().end(), file.begin()));
}

TEST_F(CoreSaveTest, ForeignCommonDataChangesNothingAndIsKeptBesideBeforeItIsWrittenOver) {
  Start();
  CSystemParameter& sp = GetSystemParameter();
  sp.messageSpeed = 7;
  GetSoundDevice().SetMasterVolume(0.25f);
  ASSERT_TRUE(core->SaveCommon());
  std::vector<uint8_t> foreign = dir.ReadFile("save/common.dat");
  foreign[0] ^= 0x01;
  sp.messageSpeed = 2;
  GetSoundDevice().SetMasterVolume(0.75f);
  const std::vector<uint8_t> before = CommonState();
  dir.WriteFile("save/common.dat", foreign);
  ASSERT_FALSE(core->LoadCommon());
  EXPECT_EQ(CommonState(), before);
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
  EXPECT_FALSE(std::filesystem::exists("save/common.dat.bak"));
  // The next write keeps the file it could not read beside it first, once.
  ASSERT_TRUE(core->SaveCommon());
  EXPECT_EQ(dir.ReadFile("save/common.dat.bak"), foreign);
  EXPECT_NE(dir.ReadFile("save/common.dat"), foreign);
  dir.WriteFile("save/common.dat.bak", {1, 2, 3});
  ASSERT_TRUE(core->SaveCommon());
  EXPECT_EQ(dir.ReadFile("save/common.dat.bak"), (std::vector<uint8_t>{1, 2, 3}));

  // One that cannot be read at all is moved aside whole.
  std::filesystem::remove("save/common.dat");
  std::filesystem::remove("save/common.dat.bak");
  std::filesystem::create_directories("save/common.dat/inside");
  ASSERT_FALSE(core->LoadCommon());
  ASSERT_TRUE(core->SaveCommon());
  EXPECT_TRUE(std::filesystem::is_directory("save/common.dat.bak/inside"));
  EXPECT_TRUE(std::filesystem::is_regular_file("save/common.dat"));
}

TEST_F(CoreSaveTest, CommonDataBlockThatDoesNotFitCostsOnlyThatBlock) {
  Start("[config screen]\r\nvoice01=ab\r\n");
  CSystemParameter& sp = GetSystemParameter();
  sp.messageSpeed = 7;
  *sp.script.ReferVariable(u"@a") = 42;
  sp.script.MarkMessageRead(0);
  GetSoundDevice().SetMasterVolume(0.25f);
  GetBgmPlayer().SetVolume(0.3f);
  ASSERT_TRUE(core->SaveCommon());
  const std::vector<uint8_t> good = dir.ReadFile("save/common.dat");
  SaveWriter params;
  sp.SaveCommonData(params);

  // Every cut after the parameters' block keeps that block and every block before the cut.
  for (std::size_t size = params.Size(); size < good.size(); ++size) {
    sp.messageSpeed = 2;
    *sp.script.ReferVariable(u"@a") = 0;
    GetSoundDevice().SetMasterVolume(0.75f);
    dir.WriteFile("save/common.dat", std::vector<uint8_t>(good.begin(), good.begin() + size));
    ASSERT_FALSE(core->LoadCommon()) << size;
    ASSERT_EQ(sp.messageSpeed, 7) << size;
    ASSERT_EQ(*sp.script.ReferVariable(u"@a"), 42) << size;
    ASSERT_EQ(GetSoundDevice().GetMasterVolume(), size >= params.Size() + 4 ? 0.25f : 0.75f) << size;
  }
  EXPECT_TRUE(Logged(u"CGVXXCoreBasic::LoadCommon : 共通データのボイスの音量を読み込めませんでした"));

  // One more voice character in the settings: only the voice block is refused.
  dir.WriteFile("save/common.dat", good);
  sp.messageSpeed = 2;
  GetSoundDevice().SetMasterVolume(0.75f);
  GetBgmPlayer().SetVolume(1.0f);
  GetConfiguration().Clear();
  ASSERT_TRUE(GetConfiguration().LoadFromBytes(
      "[main window]\r\nwidth=800\r\nheight=600\r\n[config screen]\r\nvoice01=ab\r\nvoice02=cd\r\n"
      "[log]\r\nname=gvxx.log\r\nlevel=debug\r\n"));
  GetVoicePlayer().Init();
  ASSERT_FALSE(core->LoadCommon());
  EXPECT_EQ(sp.messageSpeed, 7);
  EXPECT_TRUE(sp.script.IsMessageRead(0));
  EXPECT_EQ(GetSoundDevice().GetMasterVolume(), 0.25f);
  EXPECT_EQ(GetBgmPlayer().GetVolume(), 0.3f);
  EXPECT_EQ(GetVoicePlayer().Characters().size(), 2u);
  ASSERT_TRUE(core->SaveCommon());
  EXPECT_EQ(dir.ReadFile("save/common.dat.bak"), good);
}

TEST(SavePreview, MarkupIsRemovedButNameEscapesAndLineBreaksStay) {
  struct Case {
    const char16_t* text;
    const char16_t* shown;
  } cases[] = {
      {u"plain", u"plain"},
      {u"\\Aさん、\\Bです", u"\\Aさん、\\Bです"},
      {u"one\\ntwo", u"one\\ntwo"},
      {u"a\\cb\\\\c", u"abc"},
      {u"<color 255>red</color>!", u"red!"},
      {u"open <tag never closed", u"open "},
      {u"ends in \\", u"ends in "},
  };
  for (const Case& c : cases) EXPECT_EQ(StripPreviewMarkup(c.text), c.shown) << std::u16string(c.text).size();
}

TEST(SavePreview, SyncGroupKeepsTheWholePartsThatFitInOrder) {
  testing_support::TempDir dir;
  testing_support::ScriptBuilder b;
  const std::u16string long1(100, u'a'), long2(100, u'b'), long3(100, u'c');
  b.Label(u"boot");
  std::vector<uint32_t> offsets;
  offsets.push_back(b.Offset());
  b.Message(u"before");
  offsets.push_back(b.Offset());
  b.Message(long1, u"Ann");
  offsets.push_back(b.Offset());
  b.Message(long2);
  offsets.push_back(b.Offset());
  b.Message(long3, u"Bob");
  b.Command(42);
  const std::vector<uint8_t> image = b.Build();
  CScript script;
  ASSERT_TRUE(script.InitFromImage(image.data(), image.size()));
  for (uint32_t at : offsets) script.PushHistory(static_cast<int32_t>(at));

  // One entry without a sync group: the last message.
  EXPECT_EQ(BuildPreviewText(script, 0), u"【Bob】" + long3);
  // Three entries: "【Ann】" + 100, LF, 100 make 206; LF and "【Bob】" fit (212), the third
  // text does not, so the text ends there.
  EXPECT_EQ(BuildPreviewText(script, 3), u"【Ann】" + long1 + u"\n" + long2 + u"\n【Bob】");
  // More entries than the history holds take what there is.
  EXPECT_EQ(BuildPreviewText(script, 9).substr(0, 7), u"before\n");
}
