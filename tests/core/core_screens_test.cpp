// The system screens seen from the core: when a screen may open from play and from the script,
// what opening does to skip, auto and the windows, and the carrying out of each ScreenActionId.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "ui/screens/system_screen.h"

namespace {

// Records how it was opened and leaves a chosen id after Act.
class ScriptedScreen : public ISystemScreen {
 public:
  // Always succeeds after handing its arguments to BeginOpen, so a refused open in these tests
  // comes from the core or the switcher, not from this screen. The id is logged on each call,
  // which also makes a second start of an open screen visible.
  bool Open(int32_t id, UDIB* b, UDIB* c, UDIB* s) override {
    opens.push_back(id);
    BeginOpen(id, b, c, s);
    return true;
  }
  bool Update(UDIB&) override { return false; }
  // Stands in for the player's choice: `leave` becomes the selected id the core finds after Act.
  // It is not used up, so each further Act leaves the same id again until the test changes it.
  bool Act() override {
    ++acts;
    if (leave != kKeep) selectedId = leave;
    return true;
  }
  // Means "do not touch selectedId". It is distinct from kActionNone, which a test can leave on
  // purpose.
  static constexpr int32_t kKeep = -1000;
  int32_t leave = kKeep;
  int acts = 0;
  std::vector<int32_t> opens;
};

// A core whose saving, loading, return to title and quitting only record a line in `calls`, so a
// test can check which action ran, with which slot and in what order, without its effects.
class ScreensCore : public CGVXXCoreBasic {
 public:
  void RegisterSystemButtons(const ConfigSection*) override {}
  bool SaveSlot(int slot) override {
    calls.push_back("save " + std::to_string(slot));
    return slotResult;
  }
  bool LoadSlot(int slot) override {
    calls.push_back("load " + std::to_string(slot));
    return slotResult;
  }
  bool ReturnToTitle() override {
    calls.push_back("title");
    return true;
  }
  void ConfirmQuit() override { calls.push_back("quit"); }
  std::vector<std::string> calls;
  // What both SaveSlot and LoadSlot answer; false plays a failed save or load. The attempt is
  // recorded either way.
  bool slotResult = true;
};

// Puts scripted screens into a real core's switcher. The raw pointers are kept so a test can set
// `leave` and read the records; `screensCore` is owned by `core` and is valid only while that core
// lives.
class CoreScreensTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    WriteConfig("[data screen]\r\ndata slots=6\r\n");
    WriteLoopScript();
    OpenWindow();
    screensCore = new ScreensCore;
    core.reset(screensCore);
    ASSERT_TRUE(core->Init());
    data = new ScriptedScreen;
    config = new ScriptedScreen;
    CSystemScreenSwitcher& s = core->GetScreens();
    // One object serves both the save and the load id, so GetCurrent cannot tell them apart; tests
    // look at the play flags or at `opens` for that.
    ASSERT_TRUE(s.Register(kScreenSave, data));
    ASSERT_TRUE(s.Register(kScreenLoad, data));
    ASSERT_TRUE(s.Register(kScreenConfig, config));
    ASSERT_TRUE(s.Register(kScreenDress, new UPlaceholderScreen));
    CSystemParameter& sp = GetSystemParameter();
    // Start every test from a mode in which play may open a screen; a test of the script's path
    // has to change it to kModeScript first.
    sp.coreMode = kModeClickWait;
    sp.lastSaveSlot = 0;
    ResetPlayFlags();
  }
  uint32_t Flags() const { return GetPlayFlags().current; }

  ScreensCore* screensCore = nullptr;
  ScriptedScreen* data = nullptr;
  ScriptedScreen* config = nullptr;
};

TEST_F(CoreScreensTest, OpeningFromPlayIsRefusedOutsideTheWaitingModes) {
  const struct {
    const char* name;
    int mode;
    uint32_t flags;
    int32_t id;
    // 0 means opened, 1 that a screen is already open, -1 refused.
    int32_t expected;
  } cases[] = {
      {"click wait", kModeClickWait, 0, kScreenConfig, 0},
      {"select", kModeSelect, 0, kScreenConfig, 0},
      {"title", kModeTitle, 0, kScreenConfig, 0},
      {"script", kModeScript, 0, kScreenConfig, -1},
      {"message", kModeMessage, 0, kScreenConfig, -1},
      {"no screen bits", kModeClickWait, 0, 5, -1},
      {"not registered", kModeClickWait, 0, kScreenStatus, -1},
      {"no page yet", kModeClickWait, 0, kScreenDress, -1},
      {"one is open", kModeClickWait, kScreenLoad, kScreenConfig, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Close before setting the flags, as an earlier row may have left the config screen open. In
    // the last row the load screen is open by its flag bits alone, with no current screen in the
    // switcher, and that is enough to get 1.
    core->GetScreens().Close();
    GetPlayFlags() = {c.flags, 0};
    GetSystemParameter().coreMode = c.mode;
    EXPECT_EQ(screensCore->OpenSystemScreenFromPlay(c.id), c.expected);
    if (c.expected == 0) {
      EXPECT_EQ(core->GetScreens().GetCurrent(), config);
      EXPECT_EQ(OpenScreenId(Flags()), static_cast<uint32_t>(kScreenConfig));
    } else if (c.expected < 0) {
      EXPECT_EQ(core->GetScreens().GetCurrent(), nullptr);
    }
  }
}

TEST_F(CoreScreensTest, OpeningFromPlayStopsSkipAndAutoForGoodAndHidesTheWindows) {
  // The first value is the current flags, the second the stored ones. Auto and skip must go from
  // both, or they would come back when the screen closes; the stored replay flag has to survive.
  GetPlayFlags() = {kPlayAuto, kPlayAuto | kPlaySkip | kPlayReplay};
  GetSystemParameter().lastSaveSlot = 7;  // six slots a page: page 1
  ASSERT_EQ(screensCore->OpenSystemScreenFromPlay(kScreenSave), 0);
  EXPECT_EQ(Flags(), kPlayWindowsHidden | kScreenSave);
  EXPECT_EQ(GetPlayFlags().stored, kPlayReplay);
  EXPECT_EQ(data->GetPage(), 1);
  EXPECT_FALSE(data->IsOpenedByScript());
  ASSERT_EQ(data->opens, std::vector<int32_t>{kScreenSave});
  EXPECT_NE(data->GetBackdrop(), nullptr);
  // The backdrop must be a surface other than the frame itself.
  EXPECT_NE(data->GetBackdrop(), &core->GetFrameSurface());
  EXPECT_EQ(data->GetSpareLayer(), &core->GetBackSurface());

  // Back: the screen closes and the windows return; auto does not.
  core->OnSystemScreenResult(1);
  EXPECT_EQ(core->GetScreens().GetCurrent(), nullptr);
  EXPECT_EQ(Flags(), 0u);
}

TEST_F(CoreScreensTest, OpeningFromTheScriptLeavesSkipAndAutoAndTakesTheGivenPage) {
  GetSystemParameter().coreMode = kModeScript;
  GetPlayFlags() = {kPlayAuto, kPlaySkip};
  // The same call as from play, but auto stays in the current flags and skip in the stored ones,
  // so both outlast the screen.
  ASSERT_EQ(screensCore->OpenSystemScreenFromScript(kScreenConfig, 3), 0);
  EXPECT_EQ(Flags(), kPlayAuto | kPlayWindowsHidden | kScreenConfig);
  EXPECT_EQ(GetPlayFlags().stored, kPlaySkip);
  EXPECT_EQ(config->GetPage(), 3);
  EXPECT_TRUE(config->IsOpenedByScript());
  EXPECT_EQ(screensCore->OpenSystemScreenFromScript(kScreenSave, 0), 1);

  // Without this close the next open would return 1, as the line above shows. Slot 13 at six a
  // page gives 13 / 6 = page 2, not the 9 passed in.
  core->GetScreens().Close();
  GetSystemParameter().lastSaveSlot = 13;
  ASSERT_EQ(screensCore->OpenSystemScreenFromScript(kScreenLoad, 9), 0);
  EXPECT_EQ(data->GetPage(), 2);  // the given page is not used for the data screens
  core->GetScreens().Close();
  // The reverse of opening from play: click wait is refused here, and script mode is accepted.
  GetSystemParameter().coreMode = kModeClickWait;
  EXPECT_EQ(screensCore->OpenSystemScreenFromScript(kScreenConfig, 0), -1);
}

TEST_F(CoreScreensTest, ModeIdsSwitchScreensAndAMissingOneIsReported) {
  ASSERT_EQ(screensCore->OpenSystemScreenFromPlay(kScreenConfig), 0);
  // Result 0 makes the core call Act and then carry out the id left behind, here a switch to the
  // load screen.
  config->leave = kActionToLoad;
  core->OnSystemScreenResult(0);
  EXPECT_EQ(core->GetScreens().GetCurrent(), data);
  EXPECT_EQ(OpenScreenId(Flags()), static_cast<uint32_t>(kScreenLoad));
  // A switch passes on the backdrop made at the first opening.
  EXPECT_EQ(data->GetBackdrop(), config->GetBackdrop());

  data->leave = kActionToStatus;
  core->OnSystemScreenResult(0);
  // A switch to an unregistered screen leaves the present one open and tells the player in a box.
  EXPECT_EQ(core->GetScreens().GetCurrent(), data);
  ASSERT_FALSE(dialogs.dialogs.boxes.empty());
  EXPECT_EQ(dialogs.dialogs.boxes.back().text, u"要求された画面は実装されていません：80");
}

TEST_F(CoreScreensTest, ResetTitleAndQuitAreCarriedOut) {
  ASSERT_EQ(screensCore->OpenSystemScreenFromPlay(kScreenConfig), 0);
  CSystemParameter& sp = GetSystemParameter();
  // Any value but the default 3 would do, so that the reset is seen to change it.
  sp.messageSpeed = 9;
  config->leave = kActionResetSettings;
  core->OnSystemScreenResult(0);
  EXPECT_EQ(sp.messageSpeed, 3);
  // The id is cleared once carried out, and the screen stays open.
  EXPECT_EQ(config->GetSelectedId(), kActionNone);
  EXPECT_EQ(core->GetScreens().GetCurrent(), config);

  config->leave = kActionTitle;
  // Answers are taken in order: the first title request gets No and does nothing, the second gets
  // Yes. Two boxes are shown, but "title" is recorded once.
  dialogs.dialogs.answers = {platform::BoxAnswer::No, platform::BoxAnswer::Yes};
  core->OnSystemScreenResult(0);
  core->OnSystemScreenResult(0);
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"タイトル画面に戻りますか？");
  EXPECT_EQ(dialogs.dialogs.boxes[0].caption, u"GVXX");
  config->leave = kActionQuit;
  core->OnSystemScreenResult(0);
  EXPECT_EQ(screensCore->calls, (std::vector<std::string>{"title", "quit"}));

  config->leave = kActionNone;
  core->OnSystemScreenResult(0);  // nothing
  // One reset, two title requests, one quit and one kActionNone: Act runs even when nothing
  // follows from it.
  EXPECT_EQ(config->acts, 5);
  EXPECT_EQ(screensCore->calls.size(), 2u);
}

TEST_F(CoreScreensTest, ResetInFullScreenReturnsToWindowMode) {
  ASSERT_EQ(screensCore->OpenSystemScreenFromPlay(kScreenConfig), 0);
  EnterFullScreen(kShowNormal);
  CSystemParameter& sp = GetSystemParameter();
  // Checked first, as otherwise the final 0 would prove nothing about the reset.
  ASSERT_EQ(sp.fullScreen, 1);
  sp.messageSpeed = 0;
  config->leave = kActionResetSettings;
  core->OnSystemScreenResult(0);
  EXPECT_EQ(sp.messageSpeed, 3);
  EXPECT_EQ(sp.fullScreen, 0);
}

TEST_F(CoreScreensTest, SlotIdsSaveOrLoadByTheOpenScreen) {
  ASSERT_EQ(screensCore->OpenSystemScreenFromPlay(kScreenSave), 0);
  CSystemParameter& sp = GetSystemParameter();
  // Slot ids are kActionSlot plus the slot number, and the open screen decides between saving and
  // loading.
  data->leave = kActionSlot + 7;
  core->OnSystemScreenResult(0);
  EXPECT_EQ(sp.lastSaveSlot, 7);
  screensCore->slotResult = false;
  data->leave = kActionSlot + 2;
  core->OnSystemScreenResult(0);
  EXPECT_EQ(sp.lastSaveSlot, 7);  // a failed save keeps the last slot
  // Started again after each attempt, so it shows the slots as they are.
  EXPECT_EQ(data->opens, (std::vector<int32_t>{kScreenSave, kScreenSave, kScreenSave}));
  EXPECT_EQ(OpenScreenId(Flags()), static_cast<uint32_t>(kScreenSave));

  // The same data object is now open as the load screen, so the next slot id must record a load. A
  // load that succeeds moves lastSaveSlot too, from 7 to 4.
  core->GetScreens().Switch(kScreenLoad);
  screensCore->slotResult = true;
  data->leave = kActionSlot + 4;
  core->OnSystemScreenResult(0);
  EXPECT_EQ(sp.lastSaveSlot, 4);

  core->GetScreens().Switch(kScreenConfig);
  config->leave = kActionSlot + 1;
  core->OnSystemScreenResult(0);  // no data screen open: nothing
  EXPECT_EQ(screensCore->calls, (std::vector<std::string>{"save 7", "save 2", "load 4"}));
}

}  // namespace
