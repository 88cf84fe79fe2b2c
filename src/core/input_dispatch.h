// What an engine key means: a pure decision from the key and a snapshot of the game to the list
// of core operations it runs, in order. The core carries the list out (core_input.cpp); keeping
// the decision apart lets every key be checked in every mode without a running core.
#pragma once

#include <cstdint>
#include <vector>

// What the decision reads of the game, taken when the key arrives.
struct InputState {
  int32_t mode = 0;                // CoreMode
  uint32_t flags = 0;              // the current PlayFlags word
  bool moviePlaying = false;       // a full-screen movie
  bool transitionRunning = false;
  bool clickSkipArmed = false;     // the script machine's click-skip target
  bool messageRead = false;        // the message on screen was read before
  bool skipUnread = false;         // CSystemParameter::skipUnread
  int32_t hoveredButton = -1;      // the core's, found by the last frame
  int32_t windowButton = -1;       // UWindowManager::GetHoveredButton now (used while typing)
};

enum class InputAction : uint8_t {
  kStopMovie,
  kStopSkip,
  kStopAuto,
  kEndTransition,
  kClickSkipJump,          // when armed: the target becomes the program counter, mode Script
  kClickSkipJumpKeepMode,  // the same without changing the mode (after a transition)
  kScreenConfirm,          // OnSystemScreenResult(0)
  kScreenCancel,           // OnSystemScreenResult(1)
  kShowWindows,
  kHideWindows,
  kFireHoveredButton,      // FireSystemButton on the core's hoveredButton
  kFireButton,             // hoveredButton = a, then FireSystemButton
  kEndWait,
  kCompleteMessage,
  kStepSelect,
  kStepTarget,
  kStepTitle,
  kStepMap,
  kStepCustomMap,
  kEndTimedWait,           // waitDeadline = 1: the wait ends on the next frame
  kReplayInput,            // OnReplayInput(a)
  kClosePlace,             // the map leaves an opened place
  kCtrlSkip,               // in ClickWait with bits 0 and 4-7 clear: ctrlSkip, EndWait, skip on
  kAutoButton,
  kAutoExButton,
  kEndReplay,
  kVoiceButton,
  kToggleViewerOption,
  kConfigButton,
  kBackLogButton,
  kScrollScreen,           // the open backlog, dress or free-sight screen, direction a (-1, +1)
  kMuseumScrollBack,
  kMuseumScrollForward,
  kFeedMonitorState,
  kSelectItem,             // the cursor onto the choice a (-1 previous, 0 current, +1 next)
  kMoveCursor,             // the cursor by (a, b) game pixels, kept inside the game
  kQuickSaveButton,
  kQuickLoadButton,
  kSaveButton,
  kLoadButton,
  kStatusButton,
  kDressButton,
  kSaveSnapshot,
  kFeedMonitorThumbnail,
};

struct InputStep {
  InputAction action;
  int32_t a = 0;
  int32_t b = 0;
  bool operator==(const InputStep&) const = default;
};

using InputPlan = std::vector<InputStep>;

// The operations a key runs; empty for a key that means nothing now. Handlers (the buttons'
// operations, kCtrlSkip) still check their own conditions when they run.
InputPlan DecideInput(int32_t key, const InputState& state);

// The scroll step of the dress and free-sight screens and the museum viewers, per key.
constexpr double kViewerScrollStep = 0.05;
