// The sample game's title on the engine core, frame by frame on the manual clock: the story
// opens it with a fade, the cursor lights its items, the start item plays the prologue, the
// config item opens the config screen over it and back, the load item asks for the load screen,
// the quit item asks first, and the config screen's title button and the script's sub-command
// bring a running game back.
#include <string>
#include <vector>

#include "core_fixture.h"
#include "resources/resource_manager.h"
#include "support/graphics_fixtures.h"
#include "tools/samplegame/sample_game.h"
#include "ui/screens/data_manager.h"
#include "ui/windows/message_window.h"

using testing_support::At;

namespace {

constexpr int kConfirm = 65, kCancel = 66, kConfigKey = 90;

// Records which screens were asked for, then opens them as the core does.
class TitleCore : public CGVXXCoreBasic {
 public:
  bool OpenSystemScreen(int32_t id) override {
    asked.push_back(id);
    return CGVXXCoreBasic::OpenSystemScreen(id);
  }
  std::vector<int32_t> asked;
};

class CoreTitleTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    SampleGame game;
    game.folder = dir.Path();
    ASSERT_TRUE(AddStartupAndSettings(game));
    ASSERT_TRUE(AddGraphicsArchives(game));
    ASSERT_TRUE(WriteStory(game));
    ASSERT_TRUE(AddScenePictures(game));
    ASSERT_TRUE(AddWindows(game));
    ASSERT_TRUE(AddSystemButtons(game));
    ASSERT_TRUE(AddConfigScreen(game));
    ASSERT_TRUE(AddDataScreen(game));
    ASSERT_TRUE(AddTitle(game));
    ASSERT_TRUE(AddStandingPictures(game));  // the prologue's
    GetConfiguration().Clear();
    ASSERT_TRUE(GetConfiguration().LoadFromBytes(game.config.Bytes()));
    ResetResourceManagerForTesting();
    CSystemParameter& metrics = GetSystemParameter();
    saved = {metrics.fontWidth, metrics.fontHeight, metrics.lineLength};
    metrics.fontWidth = 22;
    metrics.fontHeight = 26;
    metrics.lineLength = 30;
    OpenWindow();
    titleCore = new TitleCore;
    core.reset(titleCore);
    ASSERT_TRUE(core->Init());
    GetMainWindow().active = 1;
    Cursor(0, 0);
  }
  void TearDown() override {
    CoreTest::TearDown();
    ResetResourceManagerForTesting();
    CSystemParameter& p = GetSystemParameter();
    p.fontWidth = saved[0], p.fontHeight = saved[1], p.lineLength = saved[2];
  }

  virtual bool WriteStory(SampleGame& game) { return AddStory(game); }

  static int Mode() { return GetSystemParameter().coreMode; }
  static uint32_t Flags() { return GetPlayFlags().current; }
  static void Cursor(int x, int y) {
    GetSystemParameter().mouseX = x;
    GetSystemParameter().mouseY = y;
  }
  static const SampleTitleItem& Item(int id) {
    for (const SampleTitleItem& item : SampleTitleItems())
      if (item.id == id) return item;
    return SampleTitleItems().front();
  }
  static void OnItem(int id) {
    Cursor(Item(id).x + kSampleTitleItemWidth / 2, Item(id).y + kSampleTitleItemHeight / 2);
  }
  uint32_t Shown(int x, int y) const { return At(core->GetFrameSurface(), x, y); }
  // The colours of two pictures, give or take the steps a blend at full opacity may lose.
  static bool Near(uint32_t shown, uint32_t colour) {
    for (int c = 0; c < 24; c += 8) {
      const int a = static_cast<int>((shown >> c) & 0xFF), b = static_cast<int>((colour >> c) & 0xFF);
      if (a - b > 2 || b - a > 2) return false;
    }
    return true;
  }
  uint32_t ShownOn(int id) const {
    return Shown(Item(id).x + kSampleTitleItemWidth / 2, Item(id).y + kSampleTitleItemHeight / 2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock.clock.Advance(20);
      core->Update();
    }
  }
  // Frames until the core is in the mode with no transition running; false after the limit.
  bool RunUntil(int mode, int limit = 100) {
    for (int i = 0; i < limit; ++i) {
      if (Mode() == mode && !core->IsTransitionRunning()) return true;
      Frames(1);
    }
    return false;
  }
  void Press(int key) {
    core->PushButton(key);
    Frames(1);
  }
  CMessageWindow* Window() const {
    return static_cast<CMessageWindow*>(core->GetWindowManager().FindByName("mesg"));
  }

  TitleCore* titleCore = nullptr;
  std::array<int, 3> saved{};
};

TEST_F(CoreTitleTest, TheStoryOpensTheTitleWithAFadeFromThePictureBefore) {
  for (int i = 0; i < 20 && Mode() != kModeTitle; ++i) Frames(1);
  ASSERT_EQ(Mode(), kModeTitle);
  EXPECT_TRUE(core->IsTransitionRunning());
  ASSERT_NE(core->GetLayerManager().GetNode(0), nullptr);
  EXPECT_EQ(core->GetLayerManager().GetNode(0)->name, u"black");
  EXPECT_FALSE(Window()->IsVisible());
  ASSERT_TRUE(RunUntil(kModeTitle, 40)) << "the fade takes half a second";
  const UDIB& base = *core->GetTitleMode().GetImage();
  EXPECT_EQ(Shown(5, 5), At(base, 5, 5));
  for (const SampleTitleItem& item : SampleTitleItems()) EXPECT_TRUE(Near(ShownOn(item.id), item.normal)) << item.id;
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

TEST_F(CoreTitleTest, TheCursorLightsAnItemAndTheStartItemPlaysThePrologue) {
  ASSERT_TRUE(RunUntil(kModeTitle));
  // A confirm beside the items does nothing.
  Cursor(10, 10);
  Press(kConfirm);
  EXPECT_EQ(Mode(), kModeTitle);

  OnItem(CTitleMode::kItemStart);
  Frames(1);
  EXPECT_TRUE(Near(ShownOn(CTitleMode::kItemStart), Item(CTitleMode::kItemStart).lit));
  EXPECT_EQ(core->GetTitleMode().GetHovered(), CTitleMode::kItemStart);
  CSystemParameter& sp = GetSystemParameter();
  sp.freeSightView = 2;
  sp.freeSightPosition = 0.5f;
  sp.wearOverride = 3;
  sp.layerActionType = 4;
  core->PushButton(kConfirm);
  EXPECT_EQ(Mode(), kModeScript);
  EXPECT_EQ(sp.freeSightView, 0);
  EXPECT_EQ(sp.freeSightPosition, 0.0f);
  EXPECT_EQ(sp.wearOverride, 0);
  EXPECT_EQ(sp.layerActionType, 0);
  ASSERT_TRUE(RunUntil(kModeMessage, 10));
  EXPECT_EQ(core->GetLayerManager().GetNode(0)->name, u"bg_room");
  EXPECT_EQ(Window()->MessageText().Text(), u"ここはサンプルゲームの部屋です。");
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

TEST_F(CoreTitleTest, TheConfigItemOpensTheConfigScreenOverTheTitleAndBackPutsTheItemsBack) {
  ASSERT_TRUE(RunUntil(kModeTitle));
  OnItem(CTitleMode::kItemConfig);
  Frames(1);
  Press(kConfirm);
  ASSERT_EQ(OpenScreenId(Flags()), static_cast<uint32_t>(kScreenConfig));
  EXPECT_EQ(titleCore->asked, std::vector<int32_t>{kScreenConfig});
  // Behind the translucent page lies the bare base: where the quit item stood the page shows
  // the same as beside it.
  const int quitY = Item(CTitleMode::kItemQuit).y + 10;
  EXPECT_EQ(Shown(400, quitY), Shown(Item(CTitleMode::kItemQuit).x - 10, quitY));
  EXPECT_FALSE(Near(ShownOn(CTitleMode::kItemQuit), Item(CTitleMode::kItemQuit).normal));

  Press(kCancel);
  EXPECT_FALSE(IsScreenOpen(Flags()));
  EXPECT_EQ(core->GetScreens().GetCurrent(), nullptr);
  EXPECT_EQ(Mode(), kModeTitle);
  EXPECT_TRUE(Near(ShownOn(CTitleMode::kItemQuit), Item(CTitleMode::kItemQuit).normal));
  // The config item is still under the cursor: it lights again.
  Frames(1);
  EXPECT_TRUE(Near(ShownOn(CTitleMode::kItemConfig), Item(CTitleMode::kItemConfig).lit));
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

TEST_F(CoreTitleTest, TheLoadItemAsksForTheLoadScreenAndTheTitleStays) {
  ASSERT_TRUE(RunUntil(kModeTitle));
  OnItem(CTitleMode::kItemLoad);
  Frames(1);
  Press(kConfirm);
  EXPECT_EQ(titleCore->asked, std::vector<int32_t>{kScreenLoad});
  // Whether or not a load screen stands under the id, the player ends up on the title.
  if (IsScreenOpen(Flags())) Press(kCancel);
  EXPECT_FALSE(IsScreenOpen(Flags()));
  EXPECT_EQ(Mode(), kModeTitle);
  Frames(1);
  EXPECT_TRUE(Near(ShownOn(CTitleMode::kItemLoad), Item(CTitleMode::kItemLoad).lit));
}

TEST_F(CoreTitleTest, TheLoadItemOpensTheLoadScreenAndASlotSavedInPlayLoadsFromIt) {
  ASSERT_TRUE(RunUntil(kModeTitle));
  OnItem(CTitleMode::kItemStart);
  Frames(1);
  core->PushButton(kConfirm);
  ASSERT_TRUE(RunUntil(kModeMessage, 10));
  Press(kConfirm);  // the first message complete
  ASSERT_TRUE(RunUntil(kModeClickWait, 10));
  core->MakeThumbnail(true);
  ASSERT_TRUE(core->SaveSlot(1));
  core->ReturnToTitle();
  ASSERT_TRUE(RunUntil(kModeTitle));

  OnItem(CTitleMode::kItemLoad);
  Frames(1);
  Press(kConfirm);
  ASSERT_EQ(OpenScreenId(Flags()), static_cast<uint32_t>(kScreenLoad));
  EXPECT_NE(dynamic_cast<UDataManager*>(core->GetScreens().GetCurrent()), nullptr);
  const SamplePoint saveMode = SampleDataScreenButton(kActionToSave), slot = SampleSlotPlaces()[1];
  Cursor(saveMode.x, saveMode.y);
  Frames(1);
  EXPECT_EQ(core->GetScreens().GetCurrent()->GetSelectedId(), -1) << "nothing is saved at the title";
  Cursor(slot.x, slot.y);
  Frames(1);
  Press(kConfirm);
  EXPECT_EQ(Mode(), kModeClickWait);
  EXPECT_EQ(core->GetScreens().GetCurrent(), nullptr);
  EXPECT_FALSE(IsScreenOpen(Flags()));
  EXPECT_EQ(Window()->MessageText().Text(), u"ここはサンプルゲームの部屋です。");
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

TEST_F(CoreTitleTest, TheQuitItemAsksFirst) {
  ASSERT_TRUE(RunUntil(kModeTitle));
  (void)PendingCloses();
  dialogs.dialogs.answers = {platform::BoxAnswer::No, platform::BoxAnswer::Yes};
  OnItem(CTitleMode::kItemQuit);
  Frames(1);
  core->PushButton(kConfirm);
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"終了しますか？");
  EXPECT_TRUE(PendingCloses().empty());
  EXPECT_EQ(Mode(), kModeTitle);
  Frames(1);
  core->PushButton(kConfirm);
  EXPECT_EQ(dialogs.dialogs.boxes.size(), 2u);
  EXPECT_EQ(PendingCloses(), std::vector<int>{1});
}

TEST_F(CoreTitleTest, TheConfigScreensTitleButtonBringsARunningGameBackToTheTitle) {
  ASSERT_TRUE(RunUntil(kModeTitle));
  OnItem(CTitleMode::kItemStart);
  Frames(1);
  Press(kConfirm);
  ASSERT_TRUE(RunUntil(kModeClickWait, 200));
  Cursor(10, 10);
  Press(kConfigKey);
  ASSERT_EQ(OpenScreenId(Flags()), static_cast<uint32_t>(kScreenConfig));
  Cursor(280 + 50, 540 + 15);  // the config screen's title button
  Frames(2);
  dialogs.dialogs.answers = {platform::BoxAnswer::Yes};
  Press(kConfirm);
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"タイトル画面に戻りますか？");
  ASSERT_TRUE(RunUntil(kModeTitle, 60));
  EXPECT_FALSE(IsScreenOpen(Flags()));
  EXPECT_EQ(core->GetScreens().GetCurrent(), nullptr);
  EXPECT_TRUE(Near(ShownOn(CTitleMode::kItemStart), Item(CTitleMode::kItemStart).normal));
  // And the title's own config item opens the screen again.
  OnItem(CTitleMode::kItemConfig);
  Frames(1);
  Press(kConfirm);
  EXPECT_EQ(OpenScreenId(Flags()), static_cast<uint32_t>(kScreenConfig));
}

TEST_F(CoreTitleTest, TheSubCommandInARunningGameFadesFromItsSceneToTheTitle) {
  ASSERT_TRUE(RunUntil(kModeTitle));
  OnItem(CTitleMode::kItemStart);
  Frames(1);
  Press(kConfirm);
  ASSERT_TRUE(RunUntil(kModeClickWait, 200));
  ASSERT_TRUE(Window()->IsVisible());
  const uint32_t scene = Shown(5, 5);
  // The story's "title" label holds the sub-command.
  ASSERT_EQ(GetSystemParameter().script.LabelJump(u"title"), 0);
  core->EndWait();
  for (int i = 0; i < 5 && Mode() != kModeTitle; ++i) Frames(1);
  ASSERT_EQ(Mode(), kModeTitle);
  EXPECT_TRUE(core->IsTransitionRunning());
  EXPECT_TRUE(Near(At(core->GetBackSurface(), 5, 5), scene)) << "the fade starts from the game's picture";
  EXPECT_FALSE(Window()->IsVisible());
  ASSERT_TRUE(RunUntil(kModeTitle, 40));
  EXPECT_EQ(Shown(5, 5), At(*core->GetTitleMode().GetImage(), 5, 5));
  EXPECT_TRUE(Near(ShownOn(CTitleMode::kItemStart), Item(CTitleMode::kItemStart).normal));
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

// A story whose start opens the title but that has no "demo" label.
class CoreTitleWithoutDemoTest : public CoreTitleTest {
 protected:
  bool WriteStory(SampleGame&) override {
    testing_support::ScriptBuilder s;
    s.Label(u"boot");
    s.Command(55, {s.String(u"title")});
    s.Label(u"other");
    s.Message(u"ここには来ない。");
    s.Write();
    return true;
  }
};

TEST_F(CoreTitleWithoutDemoTest, TheStartItemSaysTheLabelIsMissingAndTheScriptStaysAtItsStart) {
  ASSERT_TRUE(RunUntil(kModeTitle));
  OnItem(CTitleMode::kItemStart);
  Frames(1);
  core->PushButton(kConfirm);
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].caption, u"CScript::LabelJump");
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"指定されたlabelは登録されていません : demo\n");
  EXPECT_EQ(Mode(), kModeScript);
  // From its reset position the script opens the title again.
  ASSERT_TRUE(RunUntil(kModeTitle));
  EXPECT_EQ(dialogs.dialogs.boxes.size(), 1u);
}

}  // namespace
