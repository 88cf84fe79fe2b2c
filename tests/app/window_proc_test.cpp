// The window procedure: keys and buttons to engine key codes, gestures, movement, the
// full-screen switch and its gating, display changes, closing, and the developer records.
#include <gtest/gtest.h>

#include "app/debug_commands.h"
#include "app_fixture.h"
#include "platform/events/virtual_keys.h"

namespace {

using platform::Event;
using platform::Message;
using Form = platform::HeadlessDisplay::Form;
namespace vk = platform::vk;

// Each test starts with an open 800 x 600 window, sends it messages and then reads from the
// recorded calls what reached the core.
class WindowProcTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    OpenWindow(800, 600);
  }
  // Reading also empties the record, so each expectation covers just the messages sent since the
  // previous read.
  std::vector<int> Keys() {
    std::vector<int> k = calls->keys;
    calls->keys.clear();
    return k;
  }
};

// Return and Space share code 65. The digits, V, 0x60, 0x69 and the tested function keys up to F9
// keep their own value, while A, Home and Delete are dropped.
TEST_F(WindowProcTest, KeysMapToEngineKeyCodes) {
  struct Case {
    int key;
    int code;  // 0: nothing reaches the core
  } cases[] = {
      {vk::kBack, 81},  {vk::kTab, 66},   {vk::kReturn, 65}, {vk::kSpace, 65},   {vk::kShift, 88},
      {vk::kControl, 67}, {vk::kPrior, 60}, {vk::kNext, 62},  {vk::kLeft, 76},    {vk::kUp, 85},
      {vk::kRight, 82}, {vk::kDown, 68},  {'V', 86},         {'0', 48},          {'9', 57},
      {0x60, 96},       {0x69, 105},      {vk::kF1, 112},    {vk::kF9, 120},     {vk::kF10, 0},
      {'A', 0},         {vk::kHome, 0},   {vk::kDelete, 0},  {vk::kF11, 0},      {vk::kF12, 0},
  };
  for (const Case& c : cases) {
    Send(Event::Key(Message::kKeyDown, c.key));
    std::vector<int> expect;
    if (c.code) expect.push_back(c.code);
    EXPECT_EQ(Keys(), expect) << "key " << c.key;
  }
  // The one report over the whole table shows that F12 acts without sending the core a key.
  EXPECT_EQ(calls->monitorReports, 1);  // F12
  EXPECT_EQ(calls->quits, 0);
}

// The third argument marks an automatic repeat. Three Shift messages give a single 88, while the
// repeated Return gives a second 65.
TEST_F(WindowProcTest, RepeatedKeysActAgainExceptShift) {
  Send(Event::Key(Message::kKeyDown, vk::kShift));
  Send(Event::Key(Message::kKeyDown, vk::kShift, true));
  Send(Event::Key(Message::kKeyDown, vk::kShift, true));
  Send(Event::Key(Message::kKeyDown, vk::kReturn));
  Send(Event::Key(Message::kKeyDown, vk::kReturn, true));
  EXPECT_EQ(Keys(), (std::vector<int>{88, 65, 65}));
}

// Both ways only ask: the quit request is counted twice, yet the window is still there at the end.
TEST_F(WindowProcTest, EscapeAndAltF4AskTheQuitQuestion) {
  Send(Event::Key(Message::kKeyDown, vk::kEscape));
  Send(Event::Key(Message::kSysKeyDown, vk::kF4, false, true));
  EXPECT_EQ(calls->quits, 2);
  // Alt alone and F10 open no menu and reach nothing.
  Send(Event::Key(Message::kSysKeyDown, vk::kMenu, false, true));
  Send(Event::Key(Message::kSysKeyDown, vk::kF10));
  EXPECT_EQ(Keys(), std::vector<int>{});
  EXPECT_TRUE(GetMainWindow().HasWindow());
}

// A drag shorter than 16 pixels returns the code passed in: 11, 11 is about 15.6 long and still
// counts as a click. Longer ones give 115 right, 118 down, 114 left or 117 up. The angle,
// clockwise from the right, is rounded to whole degrees first: 1000, 983 is 44.5 and counts as 45,
// which is down, while 1000, 979 is 44.4 and stays right. At 135 left begins, at 225 up, and 315
// is right again.
TEST(GestureKey, AngleRuleAndItsRounding) {
  struct Case {
    int dx, dy, code;
  } cases[] = {
      {15, 0, 66},     {0, 15, 66},     {11, 11, 66},     {16, 0, 115},   {0, 100, 118},  {0, -100, 117},
      {-100, 0, 114},  {1000, 983, 118}, {1000, 979, 115}, {-100, 99, 114}, {100, -99, 115}, {-99, -100, 117},
  };
  for (const Case& c : cases) EXPECT_EQ(GestureKey(66, c.dx, c.dy), c.code) << c.dx << "," << c.dy;
  EXPECT_EQ(GestureKey(90, 3, 4), 90);
}

// The press sends nothing, because only the release can tell a click from a drag. The right button
// moves 100 down and gives 118; the middle one moves about 5 pixels and gives its click code 90.
TEST_F(WindowProcTest, DragsBecomeGesturesOnlyAfterTheirOwnButtonDown) {
  Send(Event::Mouse(Message::kRButtonDown, 100, 100));
  EXPECT_EQ(Keys(), std::vector<int>{});
  Send(Event::Mouse(Message::kRButtonUp, 100, 200));
  Send(Event::Mouse(Message::kMButtonDown, 50, 50));
  Send(Event::Mouse(Message::kMButtonUp, 52, 55));
  EXPECT_EQ(Keys(), (std::vector<int>{118, 90}));
  // A button-up whose button-down went elsewhere is not a gesture.
  Send(Event::Mouse(Message::kRButtonUp, 0, 0));
  // The earlier release used up the middle button's start point, so this long distance is not
  // measured against it.
  Send(Event::Mouse(Message::kMButtonUp, 500, 0));
  EXPECT_EQ(Keys(), std::vector<int>{});
}

// Without gestures there is nothing to wait for, so the press sends the click code at once. The
// releases 200 pixels away must add nothing, or each click would count twice.
TEST_F(WindowProcTest, WithGesturesOffButtonsActOnTheirWayDown) {
  GetSystemParameter().mouseGestures = 0;
  Send(Event::Mouse(Message::kRButtonDown, 100, 100));
  Send(Event::Mouse(Message::kRButtonUp, 300, 100));
  Send(Event::Mouse(Message::kMButtonDown, 100, 100));
  Send(Event::Mouse(Message::kMButtonUp, 300, 100));
  EXPECT_EQ(Keys(), (std::vector<int>{66, 90}));
}

// Code 81 needs all three conditions: core mode 1, gestures on, and the middle button in the held
// state that comes with the left press. If one is absent, the press is the ordinary confirm, 65.
TEST_F(WindowProcTest, LeftButtonWithMiddleHeldIsBackspaceOnlyInClickWaitWithGestures) {
  struct Case {
    int coreMode;
    bool gestures;
    uint32_t buttons;
    int code;
  } cases[] = {
      {1, true, platform::kMouseLeft | platform::kMouseMiddle, 81},
      {1, true, platform::kMouseLeft, 65},
      {0, true, platform::kMouseLeft | platform::kMouseMiddle, 65},
      {2, true, platform::kMouseLeft | platform::kMouseMiddle, 65},
      {1, false, platform::kMouseLeft | platform::kMouseMiddle, 65},
  };
  for (const Case& c : cases) {
    GetSystemParameter().coreMode = c.coreMode;
    GetSystemParameter().mouseGestures = c.gestures ? 1 : 0;
    Send(Event::Mouse(Message::kLButtonDown, 5, 5, c.buttons));
    EXPECT_EQ(Keys(), std::vector<int>{c.code}) << c.coreMode;
  }
}

TEST_F(WindowProcTest, WheelAndMovement) {
  // Only the sign counts: a negative delta gives 62, anything else including 0 gives 60. A delta
  // of -240 still gives one key, not two.
  for (int delta : {-120, 120, 0, -240}) {
    Event w = Event::Mouse(Message::kMouseWheel, 0, 0);
    w.wheelDelta = delta;
    Send(w);
  }
  EXPECT_EQ(Keys(), (std::vector<int>{62, 60, 60, 62}));

  Send(Event::Mouse(Message::kMouseMove, 10, 10));
  Send(Event::Mouse(Message::kMouseMove, 15, 7));
  Send(Event::Mouse(Message::kNcMouseMove, 15, 9));
  // The core receives the distance from the previous position. The first move has none before it
  // and reports 0, 0. Moves over the window frame continue the same track: from 15, 7 to 15, 9 is
  // 0, 2.
  EXPECT_EQ(calls->moves, (std::vector<std::pair<int, int>>{{0, 0}, {5, -3}, {0, 2}}));
}

// Core modes 1 and 3 allow the switch, and mode 0 allows it only with the screen bits 48 set. Mode
// 4 refuses even with those bits.
TEST_F(WindowProcTest, FullScreenToggleIsGatedByTheCoreMode) {
  struct Case {
    int coreMode;
    uint32_t screenBits;
    bool toggles;
  } cases[] = {
      {2, 0, false}, {4, 0, false}, {4, 48, false}, {0, 0, false}, {0, 48, true}, {1, 0, true}, {3, 0, true},
  };
  for (const Case& c : cases) {
    GetSystemParameter().coreMode = c.coreMode;
    GetPlayFlags().current = c.screenBits;
    // Every case starts windowed. Otherwise a case after a successful switch would toggle back,
    // and the check would see a window.
    EnterWindowMode(kShowNormal);
    Send(Event::Key(Message::kSysKeyDown, vk::kReturn, false, true));  // Alt+Enter
    EXPECT_EQ(headless.display.form == Form::kFullScreen, c.toggles) << c.coreMode << "/" << c.screenBits;
    EXPECT_EQ(GetSystemParameter().fullScreen, c.toggles ? 1 : 0);
  }
  // And back again.
  Send(Event::Of(kFullScreenToggleMessage));
  // The last case left the window in full screen with core mode 3, which allows the switch, so the
  // same toggle now leads back.
  EXPECT_EQ(headless.display.form, Form::kWindowed);
  EXPECT_EQ(GetSystemParameter().fullScreen, 0);
}

// The switch has two stages: the toggle changes only the resolution, and the window takes its new
// form when the resulting display-change message is handled. The way back runs in the same order.
TEST_F(WindowProcTest, ScreenModeZeroSwitchesThroughTheDisplayChange) {
  GetMainWindow().screenMode = kScreenModeChange;
  GetSystemParameter().coreMode = 1;
  Send(Event::Of(kFullScreenToggleMessage));
  EXPECT_EQ(headless.display.GetScreenSize(), (platform::Size{800, 600}));
  EXPECT_EQ(headless.display.form, Form::kWindowed);  // not yet: the display change follows
  DrainQueue();
  EXPECT_EQ(headless.display.form, Form::kFullScreen);
  EXPECT_EQ(headless.display.windowPos, (platform::Rect{0, 0, 800, 600}));
  EXPECT_EQ(GetSystemParameter().fullScreen, 1);

  Send(Event::Of(kFullScreenToggleMessage));
  DrainQueue();
  EXPECT_EQ(headless.display.GetScreenSize(), (platform::Size{1920, 1080}));
  EXPECT_EQ(headless.display.form, Form::kWindowed);
  EXPECT_EQ(GetSystemParameter().fullScreen, 0);
}

TEST_F(WindowProcTest, FailedResolutionChangeKeepsWindowMode) {
  GetMainWindow().screenMode = kScreenModeChange;
  GetSystemParameter().coreMode = 1;
  headless.display.failModeChange = true;
  Send(Event::Of(kFullScreenToggleMessage));
  // Gives a queued display change the chance to arrive, so the checks below also show that nothing
  // switches the form late.
  DrainQueue();
  EXPECT_EQ(headless.display.form, Form::kWindowed);
  EXPECT_EQ(GetSystemParameter().fullScreen, 0);
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].caption, u"解像度の変更");
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"full screen modeへの変更に失敗しました。\n");
}

// In mode 0 the new resolution decides: the game's size means full screen, any other size means a
// window. In mode 1 a desktop change leaves both the form and the stored choice alone.
TEST_F(WindowProcTest, DisplayChangeDecidesTheFormOnlyInScreenModeZero) {
  GetSystemParameter().coreMode = 1;
  Send(Event::Of(kFullScreenToggleMessage));
  ASSERT_EQ(headless.display.form, Form::kFullScreen);
  Send(Event::DisplayChange(2560, 1440));  // a larger desktop in mode 1
  EXPECT_EQ(headless.display.form, Form::kFullScreen);
  EXPECT_EQ(GetSystemParameter().fullScreen, 1);

  // The window is still full screen here, so the same message that was ignored above now takes it
  // back to a window.
  GetMainWindow().screenMode = kScreenModeChange;
  Send(Event::DisplayChange(2560, 1440));
  EXPECT_EQ(headless.display.form, Form::kWindowed);
  Send(Event::DisplayChange(800, 600));
  EXPECT_EQ(headless.display.form, Form::kFullScreen);
}

TEST_F(WindowProcTest, PaintActivationAndDestruction) {
  Send(Event::Of(Message::kPaint));
  EXPECT_EQ(calls->presents, 1);
  Event a = Event::Of(Message::kActivate);
  a.active = true;
  Send(a);
  EXPECT_EQ(GetMainWindow().active, 1);
  a.active = false;
  Send(a);
  EXPECT_EQ(GetMainWindow().active, 0);

  Event close = Event::Of(Message::kClose);
  close.param = 1;  // not the user's request: the window goes at once
  Send(close);
  EXPECT_FALSE(GetMainWindow().HasWindow());
  // Closing releases and deletes the core exactly once and clears the global pointer. The quit
  // message is then left in the queue for the message loop to find.
  EXPECT_EQ(calls->releases, 1);
  EXPECT_EQ(calls->deleted, 1);
  EXPECT_EQ(GetGVXXCore(), nullptr);
  Event e;
  ASSERT_TRUE(headless.events.Get(e));
  EXPECT_EQ(e.message, Message::kQuit);
}

class DebugRecordTest : public WindowProcTest {
 protected:
  void TearDown() override {
    // The handlers are global, so the defaults go back in before the base class tears down; later
    // tests would otherwise run with this test's functions.
    GetDebugCommandHandlers() = DebugCommandHandlers{};
    WindowProcTest::TearDown();
  }
  static Event Record(uint32_t number, std::vector<uint8_t> data) {
    Event e = Event::Of(Message::kCopyData);
    e.copyNumber = number;
    e.copyData = std::move(data);
    return e;
  }
  // Writes each character low byte first: "12" becomes 31 00 32 00, followed by 00 00 for the
  // terminator. Without the terminator the record is one that must be refused.
  static std::vector<uint8_t> Utf16(std::u16string s, bool terminate = true) {
    std::vector<uint8_t> out;
    for (char16_t c : s) {
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
    if (terminate) out.insert(out.end(), {0, 0});
    return out;
  }
};

std::u16string g_value, g_name, g_label;
// Counted apart from the strings, because a wrongly accepted record could store the same values
// again and go unnoticed.
int g_setCalls = 0;

// With the default handlers every record is dropped, even the unknown number 99, which would
// otherwise bring up a message box, and number 7, which would send a key.
TEST_F(DebugRecordTest, IgnoredWithoutTheDeveloperLibrary) {
  Send(Record(99, {}));
  Send(Record(7, {}));
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
  EXPECT_EQ(Keys(), std::vector<int>{});
}

TEST_F(DebugRecordTest, PayloadsAreCheckedBeforeTheyAreRead) {
  // Opens the gate: from here on the records are acted on.
  GetDebugCommandHandlers().monitorLoaded = [] { return true; };
  GetDebugCommandHandlers().setValue = [](const std::u16string& v, const std::u16string& n) {
    g_value = v;
    g_name = n;
    ++g_setCalls;
  };
  GetDebugCommandHandlers().jumpToLabel = [](const std::u16string& l) { g_label = l; };
  g_setCalls = 0;

  Send(Record(6, {1}));
  EXPECT_TRUE(GetGVXXCore()->GetShowFps());
  Send(Record(6, {}));  // too short: nothing changes
  EXPECT_TRUE(GetGVXXCore()->GetShowFps());
  Send(Record(7, {}));
  EXPECT_EQ(Keys(), std::vector<int>{81});

  Send(Record(1, Utf16(u"boot")));
  EXPECT_EQ(g_label, u"boot");
  // Emptied first, so that a label accepted from the next record would show.
  g_label.clear();
  Send(Record(1, Utf16(u"boot", false)));  // no terminator inside the record
  EXPECT_EQ(g_label, u"");

  std::vector<uint8_t> set = Utf16(u"12");  // 6 bytes of value
  std::vector<uint8_t> name = Utf16(u"$a");  // 6 bytes of name at half the size
  set.insert(set.end(), name.begin(), name.end());
  // The 12 bytes are split in the middle, the value in the first half and the name in the second,
  // and each half needs its own terminator.
  Send(Record(3, set));
  EXPECT_EQ(g_setCalls, 1);
  EXPECT_EQ(g_value, u"12");
  EXPECT_EQ(g_name, u"$a");
  set.resize(set.size() - 2);  // the name loses its terminator
  Send(Record(3, set));
  Send(Record(3, {}));
  Send(Record(3, {0}));
  // Still one call, so the record with the cut name, the empty one and the single byte were all
  // refused.
  EXPECT_EQ(g_setCalls, 1);

  // An unknown number is reported only while the developer library counts as loaded, in a box
  // owned by the main window.
  Send(Record(42, {}));
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"unknown debug message.");
  EXPECT_EQ(dialogs.dialogs.boxes[0].caption, u"");
  EXPECT_EQ(dialogs.dialogs.boxes[0].owner, GetMainWindow().NativeHandle());
}

}  // namespace
