// The input on a running core: its buttons declared from the settings with their handlers, the
// quit question, the windows hidden and shown by the right button, and the arrows' cursor.
#include <string>

#include "core/system_button_registry.h"
#include "core_fixture.h"

namespace {

class CoreInputOnCoreTest : public CoreTest {
 protected:
  // Four buttons are spread over three windows: skip on mesg, config and hold menu on game, sub
  // menu1 on info. The tests rely on this placement.
  void StartWithButtons() {
    StartCore(
        "[system button]\r\n"
        "skip=*FF0000FF, 4, 10, 20, mesg\r\n"
        "config=*00FF00FF, 4, 30, 20, game\r\n"
        "hold menu=*0000FFFF, 4, 50, 20, game\r\n"
        "sub menu1=*000000FF, 4, 70, 20, info\r\n");
  }
  // The window must exist, since the result of Find is used unchecked; its button list may hold
  // null entries, which are passed over.
  bool OnWindow(WindowId window, int32_t id) {
    for (CSystemButton* b : core->GetWindowManager().Find(window)->Buttons())
      if (b && b->id == id) return true;
    return false;
  }
};

TEST_F(CoreInputOnCoreTest, InitDeclaresTheButtonsWithTheirHandlers) {
  StartWithButtons();
  CSystemButtonSet& buttons = core->GetButtons();
  EXPECT_EQ(buttons.Count(), 4u);
  EXPECT_TRUE(OnWindow(kWindowMessage, kButtonSkip));
  EXPECT_TRUE(OnWindow(kWindowGameMenu, kButtonConfig));
  EXPECT_TRUE(OnWindow(kWindowInformation, SubMenuButtonId(1)));
  // The skip button needs its own class, so the cast checks that the registry did not make a plain
  // button for it.
  EXPECT_TRUE(dynamic_cast<CSkipButton*>(buttons.Find(kButtonSkip)));
  EXPECT_TRUE(buttons.FindHandler(kButtonSkip));
  EXPECT_TRUE(buttons.FindHandler(kButtonConfig));
  // A sub menu button is declared and placed on its window but gets no handler here.
  EXPECT_FALSE(buttons.FindHandler(SubMenuButtonId(1)));
  // The config button's screen exists because the button does.
  EXPECT_NE(core->GetScreens().Find(kScreenConfig), nullptr);

  // The hold-menu handler, fired as a click on its hover frame, unpins the game menu.
  IWindowWithSystemButtons* menu = core->GetWindowManager().Find(kWindowGameMenu);
  // The hold is a toggle, so the test compares with the state before the click and does not assume
  // a starting value.
  const bool held = menu->IsHeld();
  buttons.Find(kButtonHoldMenu)->Image().SelectFrame(1);
  GetSystemParameter().coreMode = kModeClickWait;
  GetMainWindow().active = 1;
  // The action is run directly, without a key, so neither the frame gate nor the lookup of the
  // hovered button takes part.
  core->GetInput().Run({InputAction::kFireButton, kButtonHoldMenu});
  EXPECT_NE(menu->IsHeld(), held);
  EXPECT_EQ(core->GetHoveredButton(), -1);
}

TEST_F(CoreInputOnCoreTest, QuitQuestionClosesOnlyOnYes) {
  StartCore();
  // The answers are used up in order: the first question gets No and must leave no close pending,
  // the second gets Yes.
  dialogs.dialogs.answers = {platform::BoxAnswer::No, platform::BoxAnswer::Yes};
  core->ConfirmQuit();
  EXPECT_TRUE(PendingCloses().empty());
  core->ConfirmQuit();
  EXPECT_EQ(PendingCloses(), std::vector<int>{1});
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"終了しますか？");
  EXPECT_EQ(dialogs.dialogs.boxes[0].caption, u"GVXX");
}

TEST_F(CoreInputOnCoreTest, RightButtonInSelectHidesTheWindowsAndTheNextShowsThem) {
  StartWithButtons();
  GetMainWindow().active = 1;
  GetSystemParameter().coreMode = kModeSelect;
  // Starting may already have presented frames, so the later counts are relative to this one.
  const std::size_t presented = headless.display.presentCount;
  core->PushButton(66);
  EXPECT_TRUE(GetPlayFlags().current & kPlayWindowsHidden);
  EXPECT_EQ(headless.display.presentCount, presented + 1);
  core->Update();  // a new frame takes a new key
  core->PushButton(66);
  EXPECT_FALSE(GetPlayFlags().current & kPlayWindowsHidden);
  EXPECT_EQ(headless.display.presentCount, presented + 2);
}

TEST_F(CoreInputOnCoreTest, ArrowsMoveTheCursorInsideTheGame) {
  StartCore();
  GetMainWindow().active = 1;
  GetSystemParameter().coreMode = kModeClickWait;
  struct Case {
    int startX, startY, key, x, y;
  };
  // A step is 8 pixels, held inside 800 by 600. Key 76 moves left (3 - 8 stops at 0), 82 right
  // (100 + 8 = 108, and 799 stays), 85 up (4 - 8 stops at 0) and 68 down (595 + 8 = 603 stops at
  // 599).
  const Case cases[] = {{3, 10, 76, 0, 10}, {100, 100, 82, 108, 100}, {799, 5, 82, 799, 5},
                        {20, 4, 85, 20, 0},  {20, 595, 68, 20, 599}};
  for (const Case& c : cases) {
    headless.display.cursorX = c.startX;
    headless.display.cursorY = c.startY;
    // Without a new frame in between, the gate would swallow each key after the first.
    core->Update();
    core->PushButton(c.key);
    EXPECT_EQ(headless.display.cursorX, c.x) << c.key;
    EXPECT_EQ(headless.display.cursorY, c.y) << c.key;
  }
}

}  // namespace
