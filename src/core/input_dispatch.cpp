// The meaning of each engine key in each core mode. Precedence: a full-screen movie, then a
// running transition, then an open system screen, then the mode.
#include "core/input_dispatch.h"

#include "core/engine_keys.h"
#include "settings/play_flags.h"

namespace {

// CoreMode values as kept in CSystemParameter::coreMode.
enum : int32_t {
  kScript = 0,
  kClickWait = 1,
  kMessage = 2,
  kSelect = 3,
  kWait = 4,
  kIdle = 5,
  kTitle = 6,
  kMap = 7,
  kMuseum = 8,
  kTarget = 9,
  kCustomMap = 10,
};

constexpr int32_t kF1 = 112, kF2 = 113, kF3 = 114, kF4 = 115, kF5 = 116, kF6 = 117, kF7 = 118,
                  kF8 = 119, kF9 = 120;

using A = InputAction;

// Names the flag tests for the handlers below. It holds the state by reference, so it must not
// outlive the DecideInput call that builds it.
struct View {
  const InputState& s;
  bool ScreenOpen() const { return IsScreenOpen(s.flags); }
  bool Skip() const { return (s.flags & kPlaySkip) != 0; }
  bool Auto() const { return (s.flags & kPlayAuto) != 0; }
  bool Hidden() const { return (s.flags & kPlayWindowsHidden) != 0; }
  bool Replay() const { return (s.flags & kPlayReplay) != 0; }
  // The screens that scroll by key: the backlog, the dress and the free-sight screen.
  bool ScrollingScreen() const {
    const uint32_t id = OpenScreenId(s.flags);
    // Another open screen gives false here; PageUp and PageDown then return an empty plan instead
    // of a scroll step.
    return id == 64 || id == 96 || id == 112;
  }
};

// Each test that returns early hides the ones after it, so the order of the tests is the
// precedence. A movie takes the press alone: skip and auto keep their state.
InputPlan Confirm(const View& v) {
  const InputState& s = v.s;
  if (s.moviePlaying) return {{A::kStopMovie}};
  if (s.transitionRunning) return {{A::kStopSkip}, {A::kStopAuto}, {A::kEndTransition}, {A::kClickSkipJumpKeepMode}};
  switch (s.mode) {
    case kScript:
      if (v.ScreenOpen()) return {{A::kScreenConfirm}};
      return {{A::kStopSkip}, {A::kStopAuto}, {A::kClickSkipJump}};
    case kClickWait: {
      if (v.ScreenOpen()) return {{A::kScreenConfirm}};
      InputPlan plan{{A::kStopSkip}};
      // One of five steps follows the stop of skip mode, the first that applies. With auto on and
      // the pointer over a button, the plan is kStopSkip, kStopAuto: the press ends auto, and the
      // button needs another press.
      if (v.Auto()) plan.push_back({A::kStopAuto});
      else if (s.clickSkipArmed) plan.push_back({A::kClickSkipJump});
      else if (v.Hidden()) plan.push_back({A::kShowWindows});
      else if (s.hoveredButton != -1) plan.push_back({A::kFireHoveredButton});
      else plan.push_back({A::kEndWait});
      return plan;
    }
    case kMessage: {
      InputPlan plan{{A::kStopSkip}, {A::kStopAuto}};
      // The auto-ex, cut-in and hold-menu buttons act without cutting the typing short.
      const int32_t b = s.windowButton;
      // With no jump armed, button 13 gives stop skip, stop auto, fire 13, and the text goes on
      // typing. Button 3 puts kCompleteMessage before the fire; -1, no button, completes the text
      // and fires nothing.
      if (b != 12 && b != 13 && b != 14) plan.push_back({A::kCompleteMessage});
      if (s.clickSkipArmed) plan.push_back({A::kClickSkipJump});
      else if (b != -1) plan.push_back({A::kFireButton, b});
      return plan;
    }
    case kSelect: return {{A::kStepSelect}};
    case kTarget: return {{A::kStepTarget}};
    case kTitle: return {{A::kStepTitle}};
    case kMap: return {{A::kStepMap}};
    case kCustomMap: return {{A::kStepCustomMap}};
    case kWait: return {{A::kEndTimedWait}, {A::kClickSkipJump}};
    case kMuseum: return {{A::kReplayInput, 0}};
    default: return {};
  }
}

InputPlan Cancel(const View& v) {
  const InputState& s = v.s;
  if (s.moviePlaying) return {{A::kStopMovie}};
  if (s.transitionRunning) return {};
  // Built once for the click wait and the choice modes: the same key hides the windows and brings
  // them back.
  const InputStep toggleWindows{v.Hidden() ? A::kShowWindows : A::kHideWindows};
  switch (s.mode) {
    case kScript:
      if (v.ScreenOpen()) return {{A::kScreenCancel}};
      return {{A::kStopSkip}, {A::kStopAuto}};
    case kClickWait:
      if (v.ScreenOpen()) return {{A::kScreenCancel}};
      // While auto runs, the press just stops it; the windows are toggled by the next one.
      if (v.Auto()) return {{A::kStopSkip}, {A::kStopAuto}};
      return {{A::kStopSkip}, toggleWindows};
    case kMessage: return {{A::kStopSkip}, {A::kStopAuto}, {A::kCompleteMessage}};
    case kSelect:
    case kTarget:
    case kCustomMap:
      if (v.ScreenOpen()) return {{A::kScreenCancel}};
      return {toggleWindows};
    case kTitle:
      if (v.ScreenOpen()) return {{A::kScreenCancel}};
      return {};
    case kMap:
      if (v.ScreenOpen()) return {{A::kScreenCancel}};
      return {{A::kClosePlace}};
    case kMuseum: return {{A::kReplayInput, 1}};
    default: return {};
  }
}

InputPlan Ctrl(const View& v) {
  const InputState& s = v.s;
  // Nothing happens when skip is already on, or when the message is unread and unread text may not
  // be skipped. A read message passes whatever skipUnread says.
  if (v.Skip() || (!s.messageRead && !s.skipUnread)) return {};
  InputPlan plan;
  // The steps add up: a transition running in message mode gives end transition, complete message,
  // skip, in that order. In script mode the plan stops after the transition.
  if (s.transitionRunning) plan.push_back({A::kEndTransition});
  if (s.mode == kMessage) plan.push_back({A::kCompleteMessage});
  // Completing the text enters the click wait, so the skip can start at once.
  if (s.mode == kMessage || s.mode == kClickWait) plan.push_back({A::kCtrlSkip});
  return plan;
}

InputPlan PageUp(const View& v) {
  const InputState& s = v.s;
  if (s.transitionRunning) return {};
  switch (s.mode) {
    case kClickWait:
    case kSelect:
    case kMap:
    case kTarget:
    case kCustomMap:
      if (!v.ScreenOpen()) return {{A::kBackLogButton}};
      if (v.ScrollingScreen()) return {{A::kScrollScreen, -1}};
      return {};
    case kMuseum:
      if (v.ScrollingScreen()) return {{A::kScrollScreen, -1}};
      // The viewer scrolls under the replay flag and with no screen open. The monitor is fed
      // second, so that it gets the state after the scroll.
      if (!v.ScreenOpen() && v.Replay()) return {{A::kMuseumScrollBack}, {A::kFeedMonitorState}};
      return {};
    default: return {};
  }
}

InputPlan PageDown(const View& v) {
  const InputState& s = v.s;
  // Tested before skip, auto and the transition, so an open scrolling screen takes the key in
  // every mode. PageUp checks the transition and the mode first.
  if (v.ScrollingScreen()) return {{A::kScrollScreen, +1}};
  if (v.Skip() || v.Auto() || v.ScreenOpen()) return {};
  if (s.transitionRunning) return {{A::kEndTransition}};
  // No button fires and no click-skip target is followed: the wheel only reads on.
  switch (s.mode) {
    // Hidden windows are brought back first; ending the wait takes a second press.
    case kClickWait: return {{v.Hidden() ? A::kShowWindows : A::kEndWait}};
    case kMessage: return {{A::kCompleteMessage}};
    case kSelect:
    case kTarget:
    case kCustomMap:
      if (v.Hidden()) return {{A::kShowWindows}};
      return {};
    case kWait: return {{A::kEndTimedWait}};
    case kMuseum:
      if (v.Replay()) return {{A::kMuseumScrollForward}, {A::kFeedMonitorState}};
      return {};
    default: return {};
  }
}

InputPlan Arrow(const View& v, int32_t key) {
  if (v.s.mode == kSelect && !v.ScreenOpen()) {
    // Left and right give 0, which puts the cursor on the current choice instead of moving it by
    // pixels.
    const int32_t which = key == kKeyDown ? +1 : key == kKeyUp ? -1 : 0;
    return {{A::kSelectItem, which}};
  }
  switch (key) {
    case kKeyDown: return {{A::kMoveCursor, 0, +8}};
    case kKeyUp: return {{A::kMoveCursor, 0, -8}};
    case kKeyLeft: return {{A::kMoveCursor, -8, 0}};
    default: return {{A::kMoveCursor, +8, 0}};
  }
}

}  // namespace

InputPlan DecideInput(int32_t key, const InputState& state) {
  const View v{state};
  // The bits above the low 16 are ignored: 65648 is 65536 + 112 and still means F1.
  switch (key & 0xFFFF) {
    case kKeyConfirm: return Confirm(v);
    case kKeyCancel: return Cancel(v);
    case kKeyCtrl: return Ctrl(v);
    case kKeyShift: return {{A::kAutoButton}, {A::kAutoExButton}};
    case kKeyBack:
      // Ending a replay needs a plain click wait: a movie, a transition, an open screen or an
      // armed jump makes the key do nothing.
      if (state.moviePlaying || state.transitionRunning || state.mode != kClickWait || v.ScreenOpen() ||
          state.clickSkipArmed)
        return {};
      return {{A::kStopSkip}, {A::kStopAuto}, {A::kEndReplay}};
    case kKeyV: return {{A::kVoiceButton}};
    case kKeyMiddle:
      if (state.transitionRunning || v.ScreenOpen()) return {};
      if (state.mode == kMuseum) {
        if (v.Replay()) return {{A::kToggleViewerOption}, {A::kReplayInput, 0}};
        return {};
      }
      return {{A::kConfigButton}};
    case kKeyPageUp: return PageUp(v);
    case kKeyPageDown: return PageDown(v);
    case kKeyDown:
    case kKeyUp:
    case kKeyLeft:
    case kKeyRight: return Arrow(v, key & 0xFFFF);
    case kF1: return {{A::kQuickSaveButton}};
    case kF2: return {{A::kQuickLoadButton}};
    case kF3: return {{A::kSaveButton}};
    case kF4: return {{A::kLoadButton}};
    case kF5: return {{A::kConfigButton}};
    case kF6: return {{A::kStatusButton}};
    case kF7: return {{A::kDressButton}};
    case kF8: return {{A::kSaveSnapshot}};
    case kF9: return {{A::kFeedMonitorThumbnail}};
    default: return {};
  }
}
