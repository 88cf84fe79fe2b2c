// The core's input around the dispatch: the one-key-per-frame gate, the operations a key runs on
// the core, the handlers' conditions, the quick-save cooldown and the hiding of the windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/core_input.h"
#include "core/system_button_registry.h"
#include "diagnostics/log_file.h"
#include "platform/clock/manual/manual_clock.h"
#include "platform/display/headless/headless_display.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"
#include "support/temp_dir.h"
#include "ui/screens/system_screen.h"
#include "ui/windows/window_manager.h"

namespace {

// Stands in for the core behind the dispatcher. Operations append a line to the call list, so a
// test can compare both which ones ran and their order, while plain state queries answer from the
// public fields and leave no trace.
class RecordingHost : public IInputHost {
 public:
  // The state is handed out by reference: the dispatcher writes the gate, the hovered id and the
  // cursor deadline straight into these fields, and the tests read them back.
  bool& InputThisFrame() override { return inputThisFrame; }
  int32_t& HoveredButton() override { return hovered; }
  uint32_t& CursorHideDeadline() override { return cursorDeadline; }
  CSystemButtonSet& Buttons() override { return buttons; }
  UWindowManager& Windows() override { return windows; }
  // A screen is returned only while the play flags say one is open, so a test has to set both the
  // pointer and the flags.
  ISystemScreen* OpenScreen() override { return IsScreenOpen(GetPlayFlags().current) ? screen : nullptr; }
  bool IsMoviePlaying() override { return movie; }
  bool IsTransitionRunning() const override { return transition; }
  bool AreLayersIdle() override { return layersIdle; }
  bool IsMessageRead() override { return messageRead; }
  void SetWaitDeadline(uint32_t d) override { Log("SetWaitDeadline " + std::to_string(d)); }
  bool IsMainWindowActive() override { return active; }
  void StopMovie() override { Log("StopMovie"); }
  void EndTransition() override { Log("EndTransition"); }
  // The flag is really cleared besides being recorded, because conditions checked later in the
  // same key press read it.
  void StopSkip() override {
    Log("StopSkip");
    GetPlayFlags().current &= ~kPlaySkip;
  }
  void StopAuto() override {
    Log("StopAuto");
    GetPlayFlags().current &= ~kPlayAuto;
  }
  // Leaving the wait puts the mode to 0, so a test that presses again must set the mode anew.
  void EndWait() override {
    Log("EndWait");
    GetSystemParameter().coreMode = 0;
  }
  // Completing the text moves from typing (2) to the click wait (1). A key that completes the text
  // and then acts on the wait depends on this change.
  void CompleteMessage() override {
    Log("CompleteMessage");
    GetSystemParameter().coreMode = 1;
  }
  void OnAutoButton() override { Log("OnAutoButton"); }
  void OnAutoExButton() override { Log("OnAutoExButton"); }
  void OnVoiceButton() override { Log("OnVoiceButton"); }
  // The result is that of Log, so opening a screen reports false although the call is recorded.
  bool OpenSystemScreen(int32_t id) override { return Log("OpenSystemScreen " + std::to_string(id)); }
  void OnSystemScreenResult(int32_t r) override { Log("OnSystemScreenResult " + std::to_string(r)); }
  bool MakeThumbnail(bool w) override { return Log(std::string("MakeThumbnail ") + (w ? "with" : "without")); }
  // The outcome is chosen by the test; the quick-save cooldown depends on it.
  bool SaveSlot(int slot) override {
    Log("SaveSlot " + std::to_string(slot));
    return slotWorks;
  }
  bool LoadSlot(int slot) override {
    Log("LoadSlot " + std::to_string(slot));
    return slotWorks;
  }
  bool SaveSnapshot() override { return Log("SaveSnapshot"); }
  bool StepSelect() override { return Log("StepSelect"); }
  bool StepTarget() override { return Log("StepTarget"); }
  bool StepTitle() override { return Log("StepTitle"); }
  bool StepMap() override { return Log("StepMap"); }
  bool StepCustomMap() override { return Log("StepCustomMap"); }
  void OnReplayInput(int32_t i) override { Log("OnReplayInput " + std::to_string(i)); }
  void EndReplay() override { Log("EndReplay"); }
  bool ClosePlace() override { return Log("ClosePlace"); }
  bool ToggleViewerOption() override { return Log("ToggleViewerOption"); }
  bool MuseumScrollBack(double a) override { return Log("MuseumScrollBack " + std::to_string(a)); }
  bool MuseumScrollForward(double a) override { return Log("MuseumScrollForward " + std::to_string(a)); }
  bool SelectPointToItem(int32_t w) override { return Log("SelectPointToItem " + std::to_string(w)); }
  bool RefreshBustups() override {
    Log("RefreshBustups");
    return bustupsChanged;
  }
  bool ShowLayersOfType(int32_t type, bool shown) override {
    Log("ShowLayersOfType " + std::to_string(type) + (shown ? " shown" : " hidden"));
    return layersMatched;
  }
  // Recorded as RedrawAll, which is the text the expected lists have to use.
  void RedrawScene() override { Log("RedrawAll"); }
  void DrawLayersOnlyIntoFrame() override { Log("DrawLayersOnlyIntoFrame"); }
  void RebuildFrameWithWindows() override { Log("RebuildFrameWithWindows"); }
  void PresentFrame() override { Log("PresentFrame"); }
  void FeedMonitorState() override { Log("FeedMonitorState"); }
  void FeedMonitorThumbnail() override { Log("FeedMonitorThumbnail"); }

  // Calls are recorded with the name only; false keeps the operations "not there yet".
  bool Log(const std::string& s) {
    calls.push_back(s);
    return false;
  }

  std::vector<std::string> calls;
  bool inputThisFrame = false;
  // The value -1 means that no button is hovered.
  int32_t hovered = -1;
  // Zero means no hiding is pending, or that the cursor is already hidden.
  uint32_t cursorDeadline = 0;
  CSystemButtonSet buttons;
  UWindowManager windows;
  ISystemScreen* screen = nullptr;
  bool movie = false, transition = false, layersIdle = true, messageRead = true, active = true;
  bool slotWorks = false, bustupsChanged = false, layersMatched = false;
};

using Calls = std::vector<std::string>;

class CoreInputTest : public ::testing::Test {
 protected:
  // The parameters and play flags are global to the process, so the values these tests change are
  // saved first. Each test then starts in the click wait, mode 1, with both skip settings off.
  void SetUp() override {
    ResetPlayFlags();
    auto& sp = GetSystemParameter();
    // The list fills the struct by position, so its order must stay that of the fields declared
    // below.
    saved = {sp.coreMode, sp.cursorHideMs, sp.cutInEnabled, sp.freeSightView, sp.backlogScrollStep, sp.skipUnread,
             sp.ctrlSkip};
    sp.coreMode = 1;
    sp.skipUnread = 0;
    sp.ctrlSkip = 0;
  }
  void TearDown() override {
    auto& sp = GetSystemParameter();
    sp.coreMode = saved.mode;
    sp.cursorHideMs = saved.hide;
    sp.cutInEnabled = saved.cutIn;
    sp.freeSightView = saved.view;
    sp.backlogScrollStep = saved.step;
    sp.skipUnread = saved.skipUnread;
    sp.ctrlSkip = saved.ctrlSkip;
    ResetPlayFlags();
  }
  // A button of the id showing the frame `shown` (1 hovered, 2 on, 3 disabled).
  CSystemButton* AddButton(int32_t id, uint32_t shown = 0, SystemButtonHandler handler = nullptr) {
    // The factory picks the class by id; the cooldown test relies on that when it casts the
    // result.
    auto b = CSystemButtonSet::MakeButton(id);
    b->Image().Create(2, 8, 0);
    b->SetFrameCount(4);
    // The frame is chosen after the image and its count of four frames exist, since it selects
    // among them.
    b->Image().SelectFrame(shown);
    // Ownership passes to the set. The returned pointer is for looking only and ends with the
    // button, for instance at DeleteAll.
    return host.buttons.Insert(id, std::move(b), std::move(handler));
  }
  // Each call acts as a new frame: the old calls are dropped and the gate is opened. A test of a
  // second key in the same frame must therefore call the dispatcher itself.
  Calls Press(int key) {
    host.calls.clear();
    host.inputThisFrame = false;
    dispatcher.PushButton(key);
    return host.calls;
  }

  struct {
    int mode;
    uint16_t hide;
    uint8_t cutIn;
    int view;
    int8_t step;
    uint8_t skipUnread, ctrlSkip;
  } saved{};
  platform::ScopedHeadless headless;
  // The time starts at 10000 and moves only when a test sets it, so deadlines can be compared
  // exactly.
  platform::ScopedManualClock clock{10000};
  RecordingHost host;
  // Built from the host, so it has to be declared after it: members are initialised in the order
  // of declaration.
  CInputDispatcher dispatcher{host};
};

TEST_F(CoreInputTest, GateTakesOneKeyPerFrameAndLogsTheSecond) {
  testing_support::TempDir dir;
  GetLog().Open(u"gate.log");
  GetLog().SetLevel(kLogDebug);
  // With no button hovered, confirm in the click wait stops the skip and then ends the wait.
  EXPECT_EQ(Press(65), (Calls{"StopSkip", "EndWait"}));
  host.calls.clear();
  dispatcher.PushButton(65);  // the same frame
  EXPECT_TRUE(host.calls.empty());
  // The log is closed first so that everything written is in the file when it is read back.
  GetLog().Close();
  const std::vector<uint8_t> bytes = dir.ReadFile("gate.log");
  std::u16string text;
  // The log is UTF-16 with the low byte first, and the first two bytes are skipped. The bytes 42
  // 30, for example, join to 3042. The bound on i + 1 keeps an odd last byte from being read as
  // half a pair.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
  EXPECT_NE(text.find(u"PushButton : 連続入力が発生しました。\n"), std::u16string::npos);

  // A key that means nothing still takes the frame's input.
  host.inputThisFrame = false;
  dispatcher.PushButton(48);
  EXPECT_TRUE(host.inputThisFrame);
}

TEST_F(CoreInputTest, KeyGivesWayOnlyToAWaitingButtonPressAndToAnInactiveWindow) {
  platform::EventQueue& queue = headless.events;
  // Behind the key: a release, a move or a wheel step is other input; the key counts.
  const platform::Message others[] = {platform::Message::kLButtonUp, platform::Message::kRButtonUp,
                                      platform::Message::kMouseMove, platform::Message::kMouseWheel};
  for (platform::Message m : others) {
    // Each message is tried alone, so a leftover from the round before cannot decide the result.
    queue.Clear();
    queue.Script(platform::Event::Mouse(m, 1, 1));
    EXPECT_FALSE(Press(65).empty()) << static_cast<int>(m);
    EXPECT_TRUE(host.inputThisFrame);
    // The event is still queued: the dispatcher looks at what is waiting without taking it.
    EXPECT_EQ(queue.Pending(), 1u);
  }
  // A press waits: newer input of the same kind, which takes the frame instead.
  const platform::Message presses[] = {platform::Message::kLButtonDown, platform::Message::kRButtonDown,
                                       platform::Message::kMButtonDown};
  for (platform::Message m : presses) {
    queue.Clear();
    queue.Script(platform::Event::Mouse(m, 1, 1));
    EXPECT_TRUE(Press(65).empty()) << static_cast<int>(m);
    EXPECT_FALSE(host.inputThisFrame) << "a dropped key leaves the frame's input free";
    EXPECT_EQ(queue.Pending(), 1u) << "the press stays queued, to be taken next";
  }
  // The queue is emptied so that the inactive window is the only reason left for dropping the key.
  queue.Clear();

  host.active = false;
  EXPECT_TRUE(Press(65).empty());
  EXPECT_FALSE(host.inputThisFrame);
}

TEST_F(CoreInputTest, ConfirmFiresOnlyAHoveredUsableButton) {
  int fired = 0;
  AddButton(kButtonConfig, 1, [&] { ++fired; });
  // Frame 3 is the disabled picture; the dispatcher judges whether a button is usable by the frame
  // it shows.
  AddButton(kButtonSkip, 3, [&] { ++fired; });
  host.hovered = kButtonSkip;
  // EndWait is missing from the list: a click on a disabled button is still spent on the button
  // and does not advance the text.
  EXPECT_EQ(Press(65), (Calls{"StopSkip"}));
  EXPECT_EQ(fired, 0) << "a disabled button under the cursor does not fire";
  EXPECT_EQ(host.hovered, -1);
  host.hovered = kButtonConfig;
  Press(65);
  EXPECT_EQ(fired, 1);
  // Page down on a button ends the wait and fires nothing.
  host.hovered = kButtonConfig;
  // Page down takes the path of the wait even with a usable button hovered, so only confirm can
  // fire it.
  EXPECT_EQ(Press(62), (Calls{"EndWait"}));
  EXPECT_EQ(fired, 1);
}

TEST_F(CoreInputTest, ClickOnTheCutInButtonWhileTypingKeepsTheTextTyping) {
  IWindowWithSystemButtons* mesg = host.windows.CreateMessageWindow();
  ASSERT_TRUE(mesg);
  // Both hiding marks are cleared so that the window counts as visible and its hovered button can
  // be found.
  mesg->hideFlags = 0;
  mesg->autoHidden = 0;
  // The handler calls back into the dispatcher that fires it, so the action runs inside the key
  // press under test.
  CSystemButton* cutIn = AddButton(kButtonCutIn, 0, [&] { dispatcher.OnCutInButton(); });
  mesg->AddSystemButton(cutIn);
  // The hover is set on the window and not on the host, whose id stays -1, so the dispatcher has
  // to find the button through the message window.
  mesg->hoveredButtonId = kButtonCutIn;
  cutIn->Image().SelectFrame(1);
  GetSystemParameter().coreMode = 2;
  GetSystemParameter().cutInEnabled = 1;
  // CompleteMessage is absent, which is the point: the click goes to the button and not to the
  // text. No layer matched, so the monitor thumbnail is not fed either.
  EXPECT_EQ(Press(65), (Calls{"StopSkip", "StopAuto", "ShowLayersOfType 11 hidden", "RedrawAll"}));
  EXPECT_EQ(GetSystemParameter().cutInEnabled, 0);
  EXPECT_EQ(GetSystemParameter().coreMode, 2) << "still typing";
}

TEST_F(CoreInputTest, CtrlSkipStartsInTheClickWaitAfterTheTextIsComplete) {
  GetSystemParameter().coreMode = 2;
  // The press passes two modes: completing the text turns 2 into 1, and in that click wait the
  // skip starts and ends the wait.
  EXPECT_EQ(Press(67), (Calls{"CompleteMessage", "EndWait"}));
  EXPECT_EQ(GetSystemParameter().ctrlSkip, 1);
  EXPECT_TRUE(GetPlayFlags().current & kPlaySkip);
  // Not while the windows are hidden or a screen is open.
  for (uint32_t flags : {kPlayWindowsHidden, 48u}) {
    ResetPlayFlags();
    GetPlayFlags().current = flags;
    // The mode is set in each round because the press before the loop left it at 0, where the
    // refusal could have another cause.
    GetSystemParameter().coreMode = 1;
    EXPECT_TRUE(Press(67).empty());
    EXPECT_FALSE(GetPlayFlags().current & kPlaySkip);
  }
}

TEST_F(CoreInputTest, ClickSkipJumpMovesTheProgramCounterOnlyWhenArmed) {
  // Nothing is armed without a script: the jump leaves the machine and the mode alone.
  GetSystemParameter().coreMode = 4;
  const int32_t pc = GetSystemParameter().script.GetProgramCounter();
  // Only the wait is cut short: the deadline 1 lies far behind the clock's 10000, and the program
  // counter stays where it was.
  EXPECT_EQ(Press(65), (Calls{"SetWaitDeadline 1"}));
  EXPECT_EQ(GetSystemParameter().script.GetProgramCounter(), pc);
  EXPECT_EQ(GetSystemParameter().coreMode, 4);
}

// Each row sets one situation, presses one key and compares the full list of calls. An empty list
// means the handler refused before touching the host.
TEST_F(CoreInputTest, HandlerConditionsAndActions) {
  struct Case {
    const char* what;
    int32_t button;      // made showing frame `shown`, -1 none
    // The frame doubles as the button's state: 0 and 1 are usable, 2 and 3 are refused.
    uint32_t shown;
    int mode;
    // The low four bits do not count as an open screen: the status row with 0x8 and the dress row
    // with 0xF still open theirs, while 16 in the config row blocks it.
    uint32_t flags;
    bool transition, layersIdle;
    int key;
    Calls expected;
  };
  // Quick save needs its button in a usable frame, an allowed mode, no transition and idle layers;
  // replay refuses it, but skipping and hidden windows do not. Loading is looser and works on the
  // title, mode 6, with busy layers. Save, load, config and status make the thumbnail before the
  // screen opens, while dress makes none. Backlog, snapshot and monitor thumbnail need no button
  // at all. Quick save and quick load both use slot -1.
  const Case cases[] = {
      {"quick save", kButtonQuickSave, 0, 1, 0, false, true, 112, {"MakeThumbnail with", "SaveSlot -1"}},
      {"quick save, hovered, map", kButtonQuickSave, 1, 7, 0, false, true, 112, {"MakeThumbnail with", "SaveSlot -1"}},
      {"quick save, replay", kButtonQuickSave, 0, 1, kPlayReplay, false, true, 112, {}},
      {"quick save, no button", -1, 0, 1, 0, false, true, 112, {}},
      {"quick save, on", kButtonQuickSave, 2, 1, 0, false, true, 112, {}},
      {"quick save, transition", kButtonQuickSave, 0, 1, 0, true, true, 112, {}},
      {"quick save, layers busy", kButtonQuickSave, 0, 1, 0, false, false, 112, {}},
      {"quick save, skipping", kButtonQuickSave, 0, 1, kPlaySkip | kPlayWindowsHidden, false, true, 112,
       {"MakeThumbnail with", "SaveSlot -1"}},
      {"quick save, title", kButtonQuickSave, 0, 6, 0, false, true, 112, {}},
      {"quick load, title", kButtonQuickLoad, 0, 6, 0, false, false, 113, {"LoadSlot -1"}},
      {"quick load, typing", kButtonQuickLoad, 0, 2, 0, false, true, 113, {}},
      {"save", kButtonSave, 0, 3, 0, false, true, 114, {"MakeThumbnail with", "OpenSystemScreen 16"}},
      {"save, busy", kButtonSave, 0, 3, 0, false, false, 114, {}},
      {"load, title", kButtonLoad, 0, 6, 0, false, false, 115, {"MakeThumbnail with", "OpenSystemScreen 32"}},
      {"load, disabled", kButtonLoad, 3, 1, 0, false, true, 115, {}},
      {"config, skipping", kButtonConfig, 0, 10, kPlaySkip | kPlayAuto, false, false, 116,
       {"MakeThumbnail with", "OpenSystemScreen 48"}},
      {"config, screen", kButtonConfig, 0, 1, 16, false, true, 116, {}},
      {"config, script", kButtonConfig, 0, 0, 0, false, true, 116, {}},
      {"config by the middle button", kButtonConfig, 0, 9, 0, false, true, 90,
       {"MakeThumbnail with", "OpenSystemScreen 48"}},
      {"status", kButtonStatus, 0, 7, 0x8, false, false, 117, {"MakeThumbnail with", "OpenSystemScreen 80"}},
      {"status, title", kButtonStatus, 0, 6, 0, false, true, 117, {}},
      {"dress", kButtonDress, 0, 1, 0xF, false, true, 118, {"OpenSystemScreen 96"}},
      {"dress, busy", kButtonDress, 0, 1, 0, false, false, 118, {}},
      {"backlog without button", -1, 0, 1, 0, false, true, 60, {"OpenSystemScreen 64"}},
      {"snapshot", -1, 0, 5, 0, false, true, 119, {"SaveSnapshot"}},
      {"monitor thumbnail", -1, 0, 0, 0, false, true, 120, {"FeedMonitorThumbnail"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Old buttons go first, so a row with -1 really has none and no row sees the button of the one
    // before.
    host.buttons.DeleteAll();
    if (c.button >= 0) AddButton(c.button, c.shown);
    GetSystemParameter().coreMode = c.mode;
    // The whole word is assigned, not combined, so flags changed by the previous row are dropped.
    GetPlayFlags().current = c.flags;
    host.transition = c.transition;
    host.layersIdle = c.layersIdle;
    EXPECT_EQ(Press(c.key), c.expected);
  }
  host.buttons.DeleteAll();
  AddButton(kButtonView);
  GetSystemParameter().coreMode = 1;
  GetPlayFlags().current = 0;
  host.calls.clear();
  // The view button is called directly, without a key; it opens screen 112 and makes no thumbnail.
  dispatcher.OnViewButton();
  EXPECT_EQ(host.calls, (Calls{"OpenSystemScreen 112"}));
}

TEST_F(CoreInputTest, QuickSaveCooldownStartsOnlyOnSuccessOnItsOwnButton) {
  // The cast is unchecked and holds only because the factory makes this class for the quick-save
  // and quick-load ids alike.
  auto* save = static_cast<CQSaveButton*>(AddButton(kButtonQuickSave));
  auto* load = static_cast<CQSaveButton*>(AddButton(kButtonQuickLoad));
  // The host still refuses slots here, so the save is attempted and fails.
  Press(112);
  EXPECT_EQ(save->GetCooldownEnd(), 0u) << "a failed save starts no cooldown";
  host.slotWorks = true;
  clock.clock.Set(20000);
  Press(112);
  // The cooldown lasts 1000 from the moment of success: 20000 + 1000 = 21000.
  EXPECT_EQ(save->GetCooldownEnd(), 21000u);
  // Quick save and quick load wait separately; using one must not block the other.
  EXPECT_EQ(load->GetCooldownEnd(), 0u);
  Press(113);
  EXPECT_EQ(load->GetCooldownEnd(), 21000u);
}

TEST_F(CoreInputTest, InFreeSightModeANewViewRedrawsTheSceneThoughNoPictureChanged) {
  CSystemParameter& sp = GetSystemParameter();
  host.bustupsChanged = false;
  const struct {
    uint8_t freeSight;
    int from;
    // A pointer to the handler lets one table drive all three view buttons.
    void (CInputDispatcher::*button)();
    Calls calls;
  } cases[] = {
      {1, 0, &CInputDispatcher::OnViewMiddleButton, {"RefreshBustups", "RedrawAll"}},
      {1, 3, &CInputDispatcher::OnViewUpButton, {"RefreshBustups", "RedrawAll"}},
      {1, 2, &CInputDispatcher::OnViewDownButton, {"RefreshBustups"}},
      {0, 0, &CInputDispatcher::OnViewMiddleButton, {"RefreshBustups"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.freeSight} << " " << c.from);
    host.calls.clear();
    // Both values are set for each row because the handler overwrites the view. Up leads to view 0
    // and down to view 2, so down from 2 changes nothing and does not redraw, while up from 3
    // does. With free sight off, a changed view alone is not enough.
    sp.freeSightEnabled = c.freeSight;
    sp.freeSightView = c.from;
    (dispatcher.*c.button)();
    EXPECT_EQ(host.calls, c.calls);
  }
  // The enabled flag is not among the values the fixture saves, so it is put back by hand.
  sp.freeSightEnabled = 0;
  sp.freeSightView = 0;
}

TEST_F(CoreInputTest, ViewsCutInAndHolds) {
  host.bustupsChanged = true;
  dispatcher.OnViewDownButton();
  EXPECT_EQ(GetSystemParameter().freeSightView, 2);
  // A changed picture is a reason of its own to redraw.
  EXPECT_EQ(host.calls, (Calls{"RefreshBustups", "RedrawAll"}));
  host.calls.clear();
  host.bustupsChanged = false;
  dispatcher.OnViewUpButton();
  EXPECT_EQ(GetSystemParameter().freeSightView, 0);
  // Here the view goes from 2 to 0 but no picture changed, so the refresh is not followed by a
  // redraw.
  EXPECT_EQ(host.calls, (Calls{"RefreshBustups"}));

  host.calls.clear();
  host.layersMatched = true;
  GetSystemParameter().cutInEnabled = 0;
  dispatcher.OnCutInButton();
  EXPECT_EQ(GetSystemParameter().cutInEnabled, 1);
  // A layer matched this time, so the monitor thumbnail is fed as well, and this happens before
  // the redraw.
  EXPECT_EQ(host.calls, (Calls{"ShowLayersOfType 11 shown", "FeedMonitorThumbnail", "RedrawAll"}));

  // The hold handlers act on real windows of the manager, so these have to be created first.
  ASSERT_TRUE(host.windows.CreateGameMenu());
  ASSERT_TRUE(host.windows.CreateInformationWindow());
  ASSERT_TRUE(host.windows.CreateLevelMeterWindow());
  const bool menuHeld = host.windows.Find(kWindowGameMenu)->IsHeld();
  const bool infoHeld = host.windows.Find(kWindowInformation)->IsHeld();
  dispatcher.OnHoldMenuButton();
  EXPECT_NE(host.windows.Find(kWindowGameMenu)->IsHeld(), menuHeld);
  // The menu's handler must leave the information window alone; each hold belongs to one window.
  EXPECT_EQ(host.windows.Find(kWindowInformation)->IsHeld(), infoHeld);
  dispatcher.OnHoldInfoButton();
  dispatcher.OnHoldLevelMeterButton();
  EXPECT_NE(host.windows.Find(kWindowInformation)->IsHeld(), infoHeld);
}

TEST_F(CoreInputTest, RightButtonHidesAndShowsTheWindowsInSelect) {
  GetSystemParameter().coreMode = 3;
  host.hovered = 5;
  // Hiding draws the frame from the layers alone and presents it at once, without waiting for the
  // next update.
  EXPECT_EQ(Press(66), (Calls{"DrawLayersOnlyIntoFrame", "PresentFrame"}));
  EXPECT_TRUE(GetPlayFlags().current & kPlayWindowsHidden);
  // A hidden window cannot keep a hovered button, so the id 5 set above is cleared.
  EXPECT_EQ(host.hovered, -1);
  // The same key now takes the other branch, because it looks at the hidden flag first.
  EXPECT_EQ(Press(66), (Calls{"RebuildFrameWithWindows", "PresentFrame"}));
  EXPECT_FALSE(GetPlayFlags().current & kPlayWindowsHidden);

  // Hiding is refused outside its modes; showing presents in every case.
  for (int mode : {0, 2, 4, 6, 7, 8}) {
    GetSystemParameter().coreMode = mode;
    host.calls.clear();
    dispatcher.HideWindows();
    EXPECT_TRUE(host.calls.empty()) << mode;
  }
  // Mode 8 was refused in the loop above; the replay flag is what makes hiding possible there.
  GetSystemParameter().coreMode = 8;
  GetPlayFlags().current = kPlayReplay;
  dispatcher.HideWindows();
  EXPECT_TRUE(GetPlayFlags().current & kPlayWindowsHidden) << "museum replay";
  host.calls.clear();
  GetPlayFlags().current = 0;
  dispatcher.ShowWindows();
  // The windows were not hidden, so there is nothing to rebuild, yet the frame is still presented.
  EXPECT_EQ(host.calls, (Calls{"PresentFrame"}));
}

TEST_F(CoreInputTest, PageKeysScrollTheOpenScreenByItsStep) {
  // Only the scrolling is replaced, keeping each amount in order; the rest comes from the
  // placeholder screen.
  struct Screen : UPlaceholderScreen {
    void Scroll(double amount) override { scrolled.push_back(amount); }
    std::vector<double> scrolled;
  } screen;
  // The host keeps a bare pointer to this local object and does not own it.
  host.screen = &screen;
  GetSystemParameter().backlogScrollStep = 3;
  // The screen's id in the play flags marks it as open and also selects the step the page keys
  // use.
  GetPlayFlags().current = kScreenBackLog;
  Press(60);
  Press(62);
  GetPlayFlags().current = kScreenDress;
  Press(60);
  GetPlayFlags().current = kScreenFreeSight;
  Press(62);
  // Key 60 scrolls back and 62 forward. The backlog takes its step from the settings, here 3,
  // while the dress and free sight screens use a fixed 0.05.
  EXPECT_EQ(screen.scrolled, (std::vector<double>{-3, 3, -0.05, 0.05}));
}

TEST_F(CoreInputTest, MouseMoveShowsTheHiddenCursorAndReArmsIt) {
  GetSystemParameter().cursorHideMs = 0;
  dispatcher.OnMouseMove();
  EXPECT_EQ(host.cursorDeadline, 0u) << "0 never hides the cursor";
  GetSystemParameter().cursorHideMs = 2000;
  headless.display.cursorVisible = false;
  dispatcher.OnMouseMove();
  EXPECT_TRUE(headless.display.cursorVisible);
  // The new deadline is the current time plus the setting: 10000 + 2000 = 12000.
  EXPECT_EQ(host.cursorDeadline, 12000u);
  headless.display.cursorVisible = false;
  dispatcher.OnMouseMove();
  // The dispatcher goes by the deadline, not by the display: 12000 is not 0, so it takes the
  // cursor as visible and does not show it again.
  EXPECT_FALSE(headless.display.cursorVisible) << "shown only when it was hidden";
  // A deadline that would wrap onto 0 ("hidden") is moved off it.
  clock.clock.Set(0xFFFFFFFFu - 1999);
  dispatcher.OnMouseMove();
  // The clock stands at 4294965296, and adding 2000 gives exactly 2^32, which wraps to 0 in 32
  // bits. Stored as it is, that would read as an already hidden cursor, so 1 is used.
  EXPECT_EQ(host.cursorDeadline, 1u);
}

}  // namespace
