// The dress and the free-sight screens on a running core: every road that opens them (F7 and the
// dress button, the view button, the script's "open"), the page keys that move the zoom, the
// meter dragged and put back by cancel or kept by ok, and their closing, after which another
// screen opens again.
#include <string>

#include "core/system_button_registry.h"
#include "core_fixture.h"
#include "platform/events/virtual_keys.h"
#include "platform/keystate/scripted/scripted_key_state.h"
#include "ui/screens/dress.h"
#include "ui/screens/free_sight.h"

namespace {

// The using-declaration makes SystemCommand callable from a test, so the script's "open" commands
// can be issued directly, without building a script for each.
class ScriptableCore : public CGVXXCoreBasic {
 public:
  using CGVXXCoreBasic::SystemCommand;
};

class CoreDressFreeSightTest : public CoreTest {
 protected:
  // The configuration has to be in place before Init, because the core makes the two screens from
  // the buttons declared in it. The meter region runs from y = 100 to y = 500, which gives the
  // drag test its numbers.
  void SetUp() override {
    CoreTest::SetUp();
    WriteConfig(
        "[system button]\r\n"
        "dress=*FF0000FF, 4, 10, 20, mesg\r\n"
        "view=*00FF00FF, 4, 30, 20, mesg\r\n"
        "config=*0000FFFF, 4, 50, 20, mesg\r\n"
        "[free-sight screen]\r\n"
        "mode=1\r\n"
        "meter region=700, 100, 740, 500\r\n");
    WriteLoopScript();
    OpenWindow();
    // The object must be a ScriptableCore although the member points to the base class: Core()
    // casts it down without a check.
    core = std::make_unique<ScriptableCore>();
    ASSERT_TRUE(core->Init());
    GetMainWindow().active = 1;
    CSystemParameter& sp = GetSystemParameter();
    sp.coreMode = kModeClickWait;
    // View 1 and zoom 0.25 are the starting values that a cancel has to restore.
    sp.freeSightEnabled = 1;
    sp.freeSightView = 1;
    sp.freeSightPosition = 0.25f;
    platform::SetKeyState(&keys);
  }
  void TearDown() override {
    // The key state is a member of this fixture, so the global pointer to it must be dropped
    // before the fixture is destroyed.
    platform::SetKeyState(nullptr);
    // The base fixture does not reset these three fields, so values left here would carry over
    // into later tests of the same process.
    CSystemParameter& sp = GetSystemParameter();
    sp.freeSightEnabled = 0;
    sp.freeSightView = 0;
    sp.freeSightPosition = 0;
    CoreTest::TearDown();
  }
  ScriptableCore& Core() { return static_cast<ScriptableCore&>(*core); }
  // Runs one frame before the press, so that successive presses fall on separate frames. The press
  // acts at once: callers check its result without another Update.
  void Key(int key) {
    core->Update();
    core->PushButton(key);
  }
  static void MoveTo(int x, int y) {
    GetSystemParameter().mouseX = x;
    GetSystemParameter().mouseY = y;
  }
  uint32_t OpenId() const { return OpenScreenId(GetPlayFlags().current); }
  // Cancels the open screen with key 66 and checks that no screen id, current screen or
  // hidden-windows flag remains. Opening and cancelling the config screen then proves the way is
  // free, and leaves the core with no screen open, so a test can go on from here.
  void CloseAndOpenAnother() {
    Key(66);
    EXPECT_EQ(OpenId(), 0u);
    EXPECT_EQ(core->GetScreens().GetCurrent(), nullptr);
    EXPECT_FALSE(GetPlayFlags().current & kPlayWindowsHidden);
    Key(116);  // F5
    EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenConfig));
    Key(66);
    EXPECT_EQ(OpenId(), 0u);
  }

  platform::ScriptedKeyState keys;
};

TEST_F(CoreDressFreeSightTest, TheCoreMakesBothScreensBecauseTheirButtonsExist) {
  EXPECT_NE(dynamic_cast<UDress*>(core->GetScreens().Find(kScreenDress)), nullptr);
  EXPECT_NE(dynamic_cast<UFreeSight*>(core->GetScreens().Find(kScreenFreeSight)), nullptr);
}

TEST_F(CoreDressFreeSightTest, F7AndTheDressButtonOpenTheDressScreen) {
  Key(118);  // F7
  ASSERT_EQ(OpenId(), static_cast<uint32_t>(kScreenDress));
  EXPECT_TRUE(GetPlayFlags().current & kPlayWindowsHidden);
  CloseAndOpenAnother();
  core->GetInput().Run({InputAction::kDressButton});
  ASSERT_EQ(OpenId(), static_cast<uint32_t>(kScreenDress));
  CloseAndOpenAnother();
}

TEST_F(CoreDressFreeSightTest, TheViewButtonOpensTheFreeSightScreenAndCancelPutsTheZoomBack) {
  core->GetInput().OnViewButton();
  ASSERT_EQ(OpenId(), static_cast<uint32_t>(kScreenFreeSight));
  CSystemParameter& sp = GetSystemParameter();
  // A drag to the middle of the meter.
  MoveTo(710, 300);
  // The drag is read during Update from the held button and the stored cursor: (300 - 100) / (500
  // - 100) = 0.5.
  keys.held.insert(platform::vk::kLButton);
  core->Update();
  // The cursor still stands on the meter, so the button is released before the page keys are
  // tried.
  keys.held.clear();
  // A change of zoom also takes the view from 1 to 3, so cancel has two values to put back.
  EXPECT_EQ(sp.freeSightView, 3);
  EXPECT_FLOAT_EQ(sp.freeSightPosition, 0.5f);
  // The page keys move it by 0.05.
  Key(62);
  EXPECT_FLOAT_EQ(sp.freeSightPosition, 0.55f);
  Key(60);
  Key(60);
  // One step up and two down: 0.5 + 0.05 - 0.10 = 0.45.
  EXPECT_FLOAT_EQ(sp.freeSightPosition, 0.45f);
  CloseAndOpenAnother();
  EXPECT_EQ(sp.freeSightView, 1);
  EXPECT_FLOAT_EQ(sp.freeSightPosition, 0.25f);
}

TEST_F(CoreDressFreeSightTest, OkKeepsTheNewZoom) {
  core->GetInput().OnViewButton();
  ASSERT_EQ(OpenId(), static_cast<uint32_t>(kScreenFreeSight));
  Key(62);
  core->Update();
  // The ok button is selected directly instead of by hovering. The confirm then goes through
  // PushButton, not Key, so that no frame runs between the selection and the press.
  core->GetScreens().GetCurrent()->SetSelectedId(UFreeSight::kOkButton);
  core->PushButton(65);
  EXPECT_EQ(OpenId(), 0u);
  EXPECT_EQ(GetSystemParameter().freeSightView, 3);
  EXPECT_FLOAT_EQ(GetSystemParameter().freeSightPosition, 0.30f);
  Key(118);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenDress)) << "another screen opens after it";
  Key(66);
  EXPECT_EQ(OpenId(), 0u);
}

TEST_F(CoreDressFreeSightTest, ThePageKeysMoveTheZoomOnTheDressScreenOnlyInFreeSightMode) {
  CSystemParameter& sp = GetSystemParameter();
  // The mode is switched while the same screen stays open: the first press leaves 0.25, the second
  // gives 0.30, so the flag counts at the press and not at the opening.
  sp.freeSightEnabled = 0;
  Key(118);
  ASSERT_EQ(OpenId(), static_cast<uint32_t>(kScreenDress));
  Key(62);
  EXPECT_FLOAT_EQ(sp.freeSightPosition, 0.25f);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenDress));
  sp.freeSightEnabled = 1;
  Key(62);
  EXPECT_FLOAT_EQ(sp.freeSightPosition, 0.30f);
  EXPECT_EQ(sp.freeSightView, 3);
  CloseAndOpenAnother();
}

TEST_F(CoreDressFreeSightTest, TheScriptOpensBothScreens) {
  for (const auto& [command, id] : {std::pair{u"open dress", kScreenDress}, std::pair{u"open freesight", kScreenFreeSight}}) {
    GetSystemParameter().coreMode = kModeScript;
    Core().SystemCommand(command, nullptr);
    EXPECT_EQ(OpenId(), static_cast<uint32_t>(id));
    EXPECT_TRUE(core->GetScreens().GetCurrent()->IsOpenedByScript());
    Key(66);
    EXPECT_EQ(OpenId(), 0u);
  }
}

}  // namespace
