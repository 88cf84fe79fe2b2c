// The window manager: the four windows in creation order, lookups, broadcasts, the hold block
// of the common data and the windows' state block of the save slots.
#include <gtest/gtest.h>

#include "script/save_stream.h"
#include "window_fixture.h"
#include "ui/windows/window_manager.h"

namespace {

// Starts each test with the four windows made in one fixed order. That order is part of what is
// tested: the save blocks carry no ids, and the hover gives later windows priority.
class WindowManagerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_NE(manager.CreateMessageWindow(), nullptr);
    ASSERT_NE(manager.CreateGameMenu(), nullptr);
    ASSERT_NE(manager.CreateInformationWindow(), nullptr);
    ASSERT_NE(manager.CreateLevelMeterWindow(), nullptr);
  }
  // Gives null for a name that is not known, so the tests use it only with the four names created
  // above.
  IWindowWithSystemButtons* W(const char* name) { return manager.FindByName(name); }
  // The cast is valid because the window named lvmt is the level meter, which the first test
  // checks with dynamic_cast.
  CLevelMeterWindow* Meter() { return static_cast<CLevelMeterWindow*>(W("lvmt")); }

  UWindowManager manager;
};

TEST_F(WindowManagerTest, FindsTheFourWindowsByIdAndName) {
  // An id is the four letters of the name read as a little-endian number: "mesg" is 6D 65 73 67 in
  // memory and so 0x6773656D.
  EXPECT_EQ(kWindowMessage, 0x6773656Du);
  EXPECT_EQ(kWindowGameMenu, 0x656D6167u);
  EXPECT_EQ(kWindowInformation, 0x6F666E69u);
  EXPECT_EQ(kWindowLevelMeter, 0x746D766Cu);
  ASSERT_EQ(manager.Count(), 4u);
  const WindowId order[] = {kWindowMessage, kWindowGameMenu, kWindowInformation, kWindowLevelMeter};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(manager.Windows()[i].get(), manager.Find(order[i]));
  EXPECT_NE(dynamic_cast<CMessageWindow*>(W("mesg")), nullptr);
  EXPECT_NE(dynamic_cast<CLevelMeterWindow*>(W("lvmt")), nullptr);
  EXPECT_EQ(manager.FindByName("cgvw"), nullptr);
  // A name shorter than four letters must not match by its beginning, and a null name must be
  // answered without being read.
  EXPECT_EQ(manager.FindByName("mes"), nullptr);
  EXPECT_EQ(manager.FindByName(nullptr), nullptr);
  // Every window starts hidden by the game.
  for (auto& w : manager.Windows()) EXPECT_EQ(w->hideFlags, 1u);
}

TEST_F(WindowManagerTest, ToggleHoldFlipsOnlyTheHeldFlag) {
  SaveWriter before;
  ASSERT_TRUE(manager.SaveHoldStates(before));
  // Letting go of a window does not hide it at once. Only the held flag changes; hiding is left to
  // the next update.
  manager.ToggleHold(kWindowGameMenu);
  EXPECT_FALSE(W("game")->IsHeld());
  EXPECT_EQ(W("game")->autoHidden, 0);
  manager.ToggleHold(kWindowGameMenu);
  // An id without a window is ignored, so the bytes saved before and after stay equal.
  manager.ToggleHold(ReadUInt32LE("cgvw"));
  SaveWriter after;
  ASSERT_TRUE(manager.SaveHoldStates(after));
  EXPECT_EQ(after.Bytes(), before.Bytes());
  EXPECT_EQ(after.Bytes(), (std::vector<uint8_t>{1, 1, 1, 1}));
}

TEST_F(WindowManagerTest, HoldBlockSetsAutoHiddenToTheOppositeButTheMessageWindowStaysPinned) {
  // One byte for each window in creation order. The message window's 0 is read but not obeyed,
  // while the 0 for game and lvmt releases and hides them.
  const std::vector<uint8_t> block = {0, 0, 1, 0};
  SaveReader in(block);
  EXPECT_TRUE(manager.LoadHoldStates(in));
  EXPECT_TRUE(W("mesg")->IsHeld());
  EXPECT_EQ(W("mesg")->autoHidden, 0);
  EXPECT_FALSE(W("game")->IsHeld());
  EXPECT_EQ(W("game")->autoHidden, 1);
  EXPECT_TRUE(W("info")->IsHeld());
  EXPECT_EQ(W("info")->autoHidden, 0);
  EXPECT_EQ(W("lvmt")->autoHidden, 1);
  // All four bytes are consumed, the ignored one included; otherwise the next reader of the stream
  // would start at the wrong place.
  EXPECT_EQ(in.Position(), 4u);

  SaveWriter out;
  ASSERT_TRUE(manager.SaveHoldStates(out));
  EXPECT_EQ(out.Bytes(), (std::vector<uint8_t>{1, 0, 1, 0}));

  // A block cut after two bytes: false, the last two windows keep their flags.
  const std::vector<uint8_t> shortBlock = {1, 1};
  SaveReader cut(shortBlock);
  // Windows are loaded one after another, so those before the cut take their new values: game is
  // held again although the call fails.
  EXPECT_FALSE(manager.LoadHoldStates(cut));
  EXPECT_TRUE(W("game")->IsHeld());
  EXPECT_FALSE(W("info")->autoHidden);
  EXPECT_FALSE(W("lvmt")->IsHeld());
}

TEST_F(WindowManagerTest, StateBlockIsTwentyFourBytesInWindowOrder) {
  W("mesg")->SetShown(true);
  // This window began with hide flags 1, and the second switch adds 2, which gives the 3 in the
  // expected bytes.
  W("info")->SetShownSecondary(false);
  Meter()->level = -3;
  Meter()->meterTarget = 0x01020304;
  SaveWriter out;
  ASSERT_TRUE(manager.SaveStates(out));
  // Four hide words come first in window order, 4 x 4 = 16 bytes. The level meter then adds its
  // level, where -3 is FD FF FF FF, and its target, lowest byte first, for 24 in all.
  const std::vector<uint8_t> expected = {0, 0, 0, 0,  1, 0, 0, 0,  3, 0, 0, 0,
                                         1, 0, 0, 0,  0xFD, 0xFF, 0xFF, 0xFF,  4, 3, 2, 1};
  EXPECT_EQ(out.Bytes(), expected);

  // The second manager needs the same windows in the same order before loading, since the block
  // does not say which window a word belongs to.
  UWindowManager other;
  other.CreateMessageWindow();
  other.CreateGameMenu();
  other.CreateInformationWindow();
  auto* meter = other.CreateLevelMeterWindow();
  SaveReader in(out.Bytes());
  EXPECT_TRUE(other.LoadStates(in));
  EXPECT_EQ(other.Find(kWindowMessage)->hideFlags, 0u);
  EXPECT_EQ(other.Find(kWindowInformation)->hideFlags, 3u);
  EXPECT_EQ(meter->level, -3);
  EXPECT_EQ(meter->meterTarget, 0x01020304u);

  // Cut inside the level meter's values: false, and the meter keeps all three.
  std::vector<uint8_t> cut(expected.begin(), expected.begin() + 20);
  meter->hideFlags = 1;
  meter->level = 9;
  SaveReader shortIn(cut);
  EXPECT_FALSE(other.LoadStates(shortIn));
  EXPECT_EQ(meter->hideFlags, 1u);
  EXPECT_EQ(meter->level, 9);
}

TEST_F(WindowManagerTest, LaterWindowsWinTheHoverAndOnlyVisibleWindowsAreHoverTested) {
  std::vector<std::unique_ptr<RectButton>> buttons;
  const char* names[] = {"mesg", "game", "info", "lvmt"};
  for (int i = 0; i < 4; ++i) {
    // All four buttons cover the same square, so the window order alone decides which id is
    // reported.
    buttons.push_back(std::make_unique<RectButton>(i + 1, 0, 0, 100, 100));
    W(names[i])->AddSystemButton(buttons.back().get());
  }
  manager.ShowAll(true);
  MoveCursor(10, 10);
  manager.UpdateButtonsAll(frame, back);
  EXPECT_EQ(manager.GetHoveredButton(), 4);
  // No new hover test is run in this loop. Each window kept its own id from the one pass, so
  // hiding lvmt uncovers 3, then 2, then 1.
  for (int hidden = 3; hidden >= 1; --hidden) {
    W(names[hidden])->SetShown(false);
    EXPECT_EQ(manager.GetHoveredButton(), hidden);
  }
  W("mesg")->SetShown(false);
  EXPECT_EQ(manager.GetHoveredButton(), -1);

  // A hidden window keeps what it recorded: UpdateButtonsAll skips it.
  manager.ShowAll(true);
  W("game")->SetShown(false);
  MoveCursor(500, 500);
  // The three visible windows now record a miss, while the hidden one still holds 2 from the
  // earlier pass.
  manager.UpdateButtonsAll(frame, back);
  W("game")->SetShown(true);
  EXPECT_EQ(manager.GetHoveredButton(), 2);
}

TEST_F(WindowManagerTest, UpdateAllRunsTheAutoHideRuleOfEveryWindow) {
  manager.ShowAll(true);
  // Only the information window is let go. It has no delay and no show area, so the first update
  // hides it, while the held windows stay.
  manager.ToggleHold(kWindowInformation);
  MoveCursor(5000, 5000);
  bool redraw = false;
  manager.UpdateAll(redraw);
  EXPECT_TRUE(redraw);
  EXPECT_FALSE(W("info")->IsVisible());
  EXPECT_TRUE(W("game")->IsVisible());
  manager.DeleteAll();
  EXPECT_EQ(manager.Count(), 0u);
  EXPECT_EQ(manager.Find(kWindowMessage), nullptr);
}

}  // namespace
