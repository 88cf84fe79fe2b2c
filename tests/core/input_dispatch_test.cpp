// The key dispatch read case by case: every engine key in every core mode, with a movie, a
// transition, an open screen and the play-state bits that change the meaning.
#include <gtest/gtest.h>

#include <string>

#include "core/input_dispatch.h"
#include "settings/play_flags.h"

namespace {

using A = InputAction;

// Checks which actions a key leads to, without starting the engine. Each row names a key, an
// InputState and the plan expected for them; Check passes the first two to DecideInput and
// compares the whole plan, including the order of its steps. In builds a plain state for a mode
// and With changes one aspect of it, so a row shows only what matters to it. The order of these
// enumerators counts, because In stores their numbers in the state's mode.
enum Mode : int32_t { Script, ClickWait, Message, Select, Wait, Idle, Title, Map, Museum, Target, CustomMap };
// The loops over modes run on this list, so a mode added to the enum but not here would go
// unchecked.
constexpr int32_t kAllModes[] = {Script, ClickWait, Message, Select, Wait, Idle, Title, Map, Museum, Target, CustomMap};
// The keys that must do something in at least one plain mode; the last test walks through them.
constexpr int32_t kEveryKey[] = {60, 62, 65, 66, 67, 68, 76, 81, 82, 85, 86, 88, 90,
                                 112, 113, 114, 115, 116, 117, 118, 119, 120};

// These are values of one field and not separate bits: 48 | 64 is 112, the value of
// kFreeSightOpen. A state can therefore carry only one of them, though it can be joined with the
// play flags.
constexpr uint32_t kConfigOpen = 48, kBackLogOpen = 64, kDressOpen = 96, kFreeSightOpen = 112, kSaveOpen = 16;

// Makes a failed comparison readable: a cursor step of 0 and 8 prints as the action's number and
// "(0,8) ". An empty plan prints as nothing.
std::string Describe(const InputPlan& plan) {
  std::string out;
  for (const InputStep& s : plan)
    out += std::to_string(static_cast<int>(s.action)) + "(" + std::to_string(s.a) + "," + std::to_string(s.b) + ") ";
  return out;
}

// An empty expected plan means that the key must do nothing in that state.
struct Case {
  const char* what;
  int32_t key;
  InputState state;
  InputPlan expected;
};

InputState In(int32_t mode, uint32_t flags = 0) {
  InputState s;
  s.mode = mode;
  s.flags = flags;
  // Read text is the default, as Ctrl does nothing over unread text; rows about unread text switch
  // it off.
  s.messageRead = true;
  return s;
}
// Works on its own copy and returns it, so calls can be nested, as in With(With(In(Select),
// Movie), Transition).
InputState With(InputState s, void (*change)(InputState&)) {
  change(s);
  return s;
}
void Armed(InputState& s) { s.clickSkipArmed = true; }
void Hovered7(InputState& s) { s.hoveredButton = 7; }
void Movie(InputState& s) { s.moviePlaying = true; }
void Transition(InputState& s) { s.transitionRunning = true; }
void Unread(InputState& s) { s.messageRead = false; }
// Both fields are set because the row has to show skipUnread winning over a message that is not
// read.
void UnreadButSkipUnread(InputState& s) {
  s.messageRead = false;
  s.skipUnread = true;
}

// The trace names the row in the failure output until Check returns. EXPECT_EQ does not stop the
// test, so the rows after a failed one still run.
void Check(const Case& c) {
  SCOPED_TRACE(testing::Message() << c.what << " (key " << c.key << ", mode " << c.state.mode << ")");
  const InputPlan plan = DecideInput(c.key, c.state);
  EXPECT_EQ(plan, c.expected) << "got " << Describe(plan) << " wanted " << Describe(c.expected);
}

TEST(InputDispatchTest, ConfirmInEveryMode) {
  // A message being typed with the pointer on the given window button; -1 stands for no button.
  auto window = [](int32_t id) {
    InputState s = In(Message);
    s.windowButton = id;
    return s;
  };
  // The click wait rows fix an order of precedence by setting several conditions at once: screen,
  // auto, armed jump, hidden windows, hovered button, end of the wait. Auto with an armed jump,
  // for instance, only stops, and hidden windows with button 7 only show the windows. While
  // typing, buttons 0 and 15 complete the message before they fire, but 12, 13 and 14 fire without
  // completing it.
  const Case cases[] = {
      {"movie first", 65, With(With(In(ClickWait), Movie), Transition), {{A::kStopMovie}}},
      {"transition", 65, With(In(Select), Transition),
       {{A::kStopSkip}, {A::kStopAuto}, {A::kEndTransition}, {A::kClickSkipJumpKeepMode}}},
      {"script", 65, In(Script), {{A::kStopSkip}, {A::kStopAuto}, {A::kClickSkipJump}}},
      {"script, screen", 65, In(Script, kConfigOpen), {{A::kScreenConfirm}}},
      {"click wait, screen", 65, In(ClickWait, kSaveOpen | kPlayAuto), {{A::kScreenConfirm}}},
      {"click wait, auto", 65, With(In(ClickWait, kPlayAuto | kPlayWindowsHidden), Armed), {{A::kStopSkip}, {A::kStopAuto}}},
      {"click wait, armed", 65, With(With(In(ClickWait, kPlayWindowsHidden), Armed), Hovered7),
       {{A::kStopSkip}, {A::kClickSkipJump}}},
      {"click wait, hidden", 65, With(In(ClickWait, kPlayWindowsHidden), Hovered7), {{A::kStopSkip}, {A::kShowWindows}}},
      {"click wait, on a button", 65, With(In(ClickWait, kPlaySkip), Hovered7), {{A::kStopSkip}, {A::kFireHoveredButton}}},
      {"click wait", 65, In(ClickWait), {{A::kStopSkip}, {A::kEndWait}}},
      {"typing", 65, window(-1), {{A::kStopSkip}, {A::kStopAuto}, {A::kCompleteMessage}}},
      {"typing, on skip", 65, window(0), {{A::kStopSkip}, {A::kStopAuto}, {A::kCompleteMessage}, {A::kFireButton, 0}}},
      {"typing, on auto ex", 65, window(12), {{A::kStopSkip}, {A::kStopAuto}, {A::kFireButton, 12}}},
      {"typing, on cut in", 65, window(13), {{A::kStopSkip}, {A::kStopAuto}, {A::kFireButton, 13}}},
      {"typing, on hold menu", 65, window(14), {{A::kStopSkip}, {A::kStopAuto}, {A::kFireButton, 14}}},
      {"typing, on hold info", 65, window(15),
       {{A::kStopSkip}, {A::kStopAuto}, {A::kCompleteMessage}, {A::kFireButton, 15}}},
      {"typing, armed", 65, With(window(13), Armed), {{A::kStopSkip}, {A::kStopAuto}, {A::kClickSkipJump}}},
      {"select", 65, In(Select, kConfigOpen), {{A::kStepSelect}}},
      {"target", 65, In(Target), {{A::kStepTarget}}},
      {"title", 65, In(Title), {{A::kStepTitle}}},
      {"map", 65, In(Map), {{A::kStepMap}}},
      {"custom map", 65, In(CustomMap), {{A::kStepCustomMap}}},
      {"wait", 65, In(Wait), {{A::kEndTimedWait}, {A::kClickSkipJump}}},
      {"museum", 65, In(Museum), {{A::kReplayInput, 0}}},
      {"idle", 65, In(Idle), {}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(InputDispatchTest, CancelInEveryMode) {
  // Cancel is not a mirror of confirm: it does nothing in a transition, where confirm ends it, and
  // in a select an open screen takes it, where confirm still steps the select. In a click wait or
  // a select it hides the windows, and shows them again if they are hidden. A typing message is
  // completed even with the windows hidden.
  const Case cases[] = {
      {"movie", 66, With(With(In(Select), Movie), Transition), {{A::kStopMovie}}},
      {"transition", 66, With(In(ClickWait), Transition), {}},
      {"script", 66, In(Script), {{A::kStopSkip}, {A::kStopAuto}}},
      {"script, screen", 66, In(Script, kBackLogOpen), {{A::kScreenCancel}}},
      {"click wait, screen", 66, In(ClickWait, kConfigOpen), {{A::kScreenCancel}}},
      {"click wait, auto", 66, In(ClickWait, kPlayAuto), {{A::kStopSkip}, {A::kStopAuto}}},
      {"click wait, hidden", 66, In(ClickWait, kPlayWindowsHidden), {{A::kStopSkip}, {A::kShowWindows}}},
      {"click wait", 66, In(ClickWait), {{A::kStopSkip}, {A::kHideWindows}}},
      {"typing", 66, In(Message, kPlayWindowsHidden), {{A::kStopSkip}, {A::kStopAuto}, {A::kCompleteMessage}}},
      {"select", 66, In(Select), {{A::kHideWindows}}},
      {"select, hidden", 66, In(Select, kPlayWindowsHidden), {{A::kShowWindows}}},
      {"select, screen", 66, In(Select, kConfigOpen | kPlayWindowsHidden), {{A::kScreenCancel}}},
      {"target", 66, In(Target), {{A::kHideWindows}}},
      {"custom map, hidden", 66, In(CustomMap, kPlayWindowsHidden), {{A::kShowWindows}}},
      {"title", 66, In(Title), {}},
      {"title, screen", 66, In(Title, kConfigOpen), {{A::kScreenCancel}}},
      {"map", 66, In(Map), {{A::kClosePlace}}},
      {"map, screen", 66, In(Map, kSaveOpen), {{A::kScreenCancel}}},
      {"museum", 66, In(Museum), {{A::kReplayInput, 1}}},
      {"wait", 66, In(Wait), {}},
      {"idle", 66, In(Idle), {}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(InputDispatchTest, CtrlSkipsOnlyOverReadText) {
  // Typing needs two steps in this order: the message is completed, then skipping starts. A
  // transition is ended even in script mode, where Ctrl otherwise does nothing.
  const Case cases[] = {
      {"click wait", 67, In(ClickWait), {{A::kCtrlSkip}}},
      {"typing", 67, In(Message), {{A::kCompleteMessage}, {A::kCtrlSkip}}},
      {"transition", 67, With(In(Script), Transition), {{A::kEndTransition}}},
      {"already skipping", 67, In(ClickWait, kPlaySkip), {}},
      {"unread", 67, With(In(ClickWait), Unread), {}},
      {"unread, skip unread on", 67, With(In(ClickWait), UnreadButSkipUnread), {{A::kCtrlSkip}}},
      {"select", 67, In(Select), {}},
      {"script", 67, In(Script), {}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(InputDispatchTest, ShiftVoiceBackspaceAndMiddleButton) {
  // Shift and voice give the same plan in each mode, even with a screen open or a transition
  // running, while the middle button is stopped by both.
  for (int32_t mode : kAllModes) {
    Check({"shift", 88, In(mode, kConfigOpen), {{A::kAutoButton}, {A::kAutoExButton}}});
    Check({"voice", 86, With(In(mode), Transition), {{A::kVoiceButton}}});
    // Museum is left out because its plan is empty there unless a replay runs; the rows below
    // cover both.
    if (mode != Museum) Check({"middle", 90, In(mode), {{A::kConfigButton}}});
    Check({"middle, screen", 90, In(mode, kConfigOpen), {}});
    Check({"middle, transition", 90, With(In(mode), Transition), {}});
    if (mode != ClickWait) Check({"backspace outside the click wait", 81, In(mode), {}});
  }
  // Backspace acts only in a click wait with nothing in the way. Each of the last four rows adds
  // one obstacle, and each of them alone is enough to empty the plan.
  const Case cases[] = {
      {"museum", 90, In(Museum), {}},
      {"museum, replay", 90, In(Museum, kPlayReplay), {{A::kToggleViewerOption}, {A::kReplayInput, 0}}},
      {"backspace", 81, In(ClickWait, kPlaySkip), {{A::kStopSkip}, {A::kStopAuto}, {A::kEndReplay}}},
      {"backspace, armed", 81, With(In(ClickWait), Armed), {}},
      {"backspace, screen", 81, In(ClickWait, kConfigOpen), {}},
      {"backspace, movie", 81, With(In(ClickWait), Movie), {}},
      {"backspace, transition", 81, With(In(ClickWait), Transition), {}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(InputDispatchTest, PageUpOpensOrScrollsTheBacklog) {
  // In these modes Page Up opens the backlog when no screen is open and scrolls when the open one
  // can scroll; the config screen cannot. A transition stops even the scrolling, which Page Down
  // still allows.
  for (int32_t mode : {ClickWait, Select, Map, Target, CustomMap}) {
    Check({"no screen", 60, In(mode, kPlaySkip), {{A::kBackLogButton}}});
    Check({"backlog", 60, In(mode, kBackLogOpen), {{A::kScrollScreen, -1}}});
    Check({"dress", 60, In(mode, kDressOpen), {{A::kScrollScreen, -1}}});
    Check({"free sight", 60, In(mode, kFreeSightOpen), {{A::kScrollScreen, -1}}});
    Check({"config", 60, In(mode, kConfigOpen), {}});
    Check({"transition", 60, With(In(mode, kBackLogOpen), Transition), {}});
  }
  // Here an open backlog makes no difference, so the mode is decided before the screen.
  for (int32_t mode : {Script, Message, Wait, Idle, Title})
    Check({"other mode", 60, In(mode, kBackLogOpen), {}});
  // Museum shares the scrolling but never opens the backlog. Without a screen it needs a running
  // replay, and an open config screen blocks that too.
  const Case cases[] = {
      {"museum, backlog", 60, In(Museum, kBackLogOpen), {{A::kScrollScreen, -1}}},
      {"museum, replay", 60, In(Museum, kPlayReplay), {{A::kMuseumScrollBack}, {A::kFeedMonitorState}}},
      {"museum", 60, In(Museum), {}},
      {"museum, replay, config", 60, In(Museum, kPlayReplay | kConfigOpen), {}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(InputDispatchTest, PageDownReadsOnWithoutFiringOrJumping) {
  // The checks set two conditions together to fix their order: a scrollable screen comes before
  // skip and transition, and skip comes before transition. So skip with a transition gives
  // nothing, while a transition alone is ended.
  for (int32_t mode : kAllModes) {
    Check({"backlog in any mode", 62, With(In(mode, kBackLogOpen | kPlaySkip), Transition), {{A::kScrollScreen, +1}}});
    Check({"dress", 62, In(mode, kDressOpen), {{A::kScrollScreen, +1}}});
    Check({"skip", 62, With(In(mode, kPlaySkip), Transition), {}});
    Check({"auto", 62, In(mode, kPlayAuto), {}});
    Check({"other screen", 62, In(mode, kConfigOpen), {}});
    Check({"transition", 62, With(In(mode), Transition), {{A::kEndTransition}}});
  }
  // The first row has a hovered button and an armed jump, either of which would change what
  // confirm does, yet only the wait ends. The armed timed wait likewise ends without the jump.
  // Hidden windows are shown again in a click wait, select, target or custom map, but not in the
  // map.
  const Case cases[] = {
      {"click wait on a button, armed", 62, With(With(In(ClickWait), Hovered7), Armed), {{A::kEndWait}}},
      {"click wait, hidden", 62, In(ClickWait, kPlayWindowsHidden), {{A::kShowWindows}}},
      {"typing", 62, In(Message), {{A::kCompleteMessage}}},
      {"select", 62, In(Select), {}},
      {"select, hidden", 62, In(Select, kPlayWindowsHidden), {{A::kShowWindows}}},
      {"target, hidden", 62, In(Target, kPlayWindowsHidden), {{A::kShowWindows}}},
      {"custom map, hidden", 62, In(CustomMap, kPlayWindowsHidden), {{A::kShowWindows}}},
      {"wait", 62, With(In(Wait), Armed), {{A::kEndTimedWait}}},
      {"museum, replay", 62, In(Museum, kPlayReplay), {{A::kMuseumScrollForward}, {A::kFeedMonitorState}}},
      {"museum", 62, In(Museum), {}},
      {"script", 62, In(Script), {}},
      {"map", 62, In(Map, kPlayWindowsHidden), {}},
      {"title", 62, In(Title), {}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(InputDispatchTest, ArrowsPickChoicesOrMoveTheCursor) {
  // Up and down pass -1 and +1 to the selection, left and right pass 0. With a screen open the
  // same arrow moves the cursor instead, by 8 along one axis, with positive y for down. A running
  // movie does not block it.
  const Case cases[] = {
      {"select, down", 68, In(Select), {{A::kSelectItem, +1}}},
      {"select, up", 85, In(Select), {{A::kSelectItem, -1}}},
      {"select, left", 76, In(Select), {{A::kSelectItem, 0}}},
      {"select, right", 82, In(Select), {{A::kSelectItem, 0}}},
      {"select, screen", 68, In(Select, kConfigOpen), {{A::kMoveCursor, 0, 8}}},
      {"down", 68, In(ClickWait), {{A::kMoveCursor, 0, 8}}},
      {"up", 85, In(Title), {{A::kMoveCursor, 0, -8}}},
      {"left", 76, In(Script), {{A::kMoveCursor, -8, 0}}},
      {"right", 82, With(In(Museum), Movie), {{A::kMoveCursor, 8, 0}}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(InputDispatchTest, FunctionKeysAndGesturesRunTheirButtons) {
  // One table serves all modes, since each of these keys has a single action.
  const struct {
    int32_t key;
    InputAction action;
  } keys[] = {{112, A::kQuickSaveButton}, {113, A::kQuickLoadButton}, {114, A::kSaveButton},
              {115, A::kLoadButton},      {116, A::kConfigButton},    {117, A::kStatusButton},
              {118, A::kDressButton},     {119, A::kSaveSnapshot},    {120, A::kFeedMonitorThumbnail}};
  // A screen and a transition are both set on purpose, as neither may stop these keys. Key 116
  // thus still gives the config button where key 90 gives nothing.
  for (int32_t mode : kAllModes)
    for (const auto& k : keys) Check({"function key", k.key, With(In(mode, kConfigOpen), Transition), {{k.action}}});
}

TEST(InputDispatchTest, OnlyTheLowSixteenBitsCountAndUnnamedKeysDoNothing) {
  // 0x10000 | 65 is 65601; its low sixteen bits are 65 again, so the plan must be that of the
  // plain confirm key.
  Check({"high bits ignored", 0x10000 | 65, In(ClickWait), {{A::kStopSkip}, {A::kEndWait}}});
  // Many of these lie right beside a key in use, such as 59 and 61 around 60 or 111 and 121 around
  // 112 to 120, so a range that is one too wide shows up. 0xFFFF is the largest value the low
  // sixteen bits can hold.
  for (int32_t key : {0, 48, 57, 59, 61, 63, 64, 96, 105, 111, 121, 0xFFFF})
    for (int32_t mode : kAllModes) Check({"nothing", key, In(mode), {}});
  // Every named key means something somewhere, and nothing outside the modes means anything.
  for (int32_t key : kEveryKey) {
    bool some = false;
    // The states have no flags set, so one mode with a plan is enough: key 81 passes through the
    // click wait alone.
    for (int32_t mode : kAllModes) some |= !DecideInput(key, In(mode)).empty();
    EXPECT_TRUE(some) << key;
  }
}

}  // namespace
