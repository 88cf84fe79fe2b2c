// The core's input: the gate that takes at most one key per frame, the carrying out of what a
// key means (input_dispatch.h), the system-button handlers that are not skip and auto, the
// hiding and showing of the windows, and the cursor's re-arming on a move.
#pragma once

#include <cstdint>

#include "core/input_dispatch.h"

class CSystemButtonSet;
class ISystemScreen;
class UWindowManager;

// What the input asks of the core around it. The core implements it over its members; the tests
// record it. Operations whose parts come later answer false and do nothing until then.
class IInputHost {
 public:
  virtual ~IInputHost() = default;

  // --- state ---
  virtual bool& InputThisFrame() = 0;
  virtual int32_t& HoveredButton() = 0;
  virtual uint32_t& CursorHideDeadline() = 0;
  virtual CSystemButtonSet& Buttons() = 0;
  virtual UWindowManager& Windows() = 0;
  // The open system screen, null for none.
  virtual ISystemScreen* OpenScreen() = 0;
  virtual bool IsMoviePlaying() = 0;
  virtual bool IsTransitionRunning() const = 0;
  // No layer action runs.
  virtual bool AreLayersIdle() = 0;
  // The message on screen was read before it was shown.
  virtual bool IsMessageRead() = 0;
  virtual void SetWaitDeadline(uint32_t deadline) = 0;
  virtual bool IsMainWindowActive() = 0;

  // --- reading on ---
  virtual void StopMovie() = 0;
  virtual void EndTransition() = 0;
  virtual void StopSkip() = 0;
  virtual void StopAuto() = 0;
  virtual void EndWait() = 0;
  virtual void OnVoiceButton() = 0;
  // The message handling's operations; they do nothing until it overrides them.
  virtual void CompleteMessage() {}
  virtual void OnSkipButton() {}
  virtual void OnAutoButton() {}
  virtual void OnAutoExButton() {}

  // --- screens, slots and modes ---
  virtual bool OpenSystemScreen(int32_t id) = 0;
  // 0 confirm, 1 cancel.
  virtual void OnSystemScreenResult(int32_t result) = 0;
  virtual bool MakeThumbnail(bool withWindows) = 0;
  virtual bool SaveSlot(int slot) = 0;
  virtual bool LoadSlot(int slot) = 0;
  virtual bool SaveSnapshot() = 0;
  virtual bool StepSelect() = 0;
  virtual bool StepTarget() = 0;
  virtual bool StepTitle() = 0;
  virtual bool StepMap() = 0;
  virtual bool StepCustomMap() = 0;
  virtual void OnReplayInput(int32_t input) = 0;
  virtual void EndReplay() = 0;
  virtual bool ClosePlace() = 0;
  virtual bool ToggleViewerOption() = 0;
  virtual bool MuseumScrollBack(double amount) = 0;
  virtual bool MuseumScrollForward(double amount) = 0;
  // The cursor onto the centre of choice `which` (-1 previous, 0 current, +1 next).
  virtual bool SelectPointToItem(int32_t which) = 0;

  // --- scene and frame ---
  // The layer manager rebuilds the standing pictures; true when one changed.
  virtual bool RefreshBustups() = 0;
  // Shows or hides every layer of the type; true when any matched.
  virtual bool ShowLayersOfType(int32_t type, bool shown) = 0;
  // The whole frame composed anew and presented.
  virtual void RedrawScene() = 0;
  // Every byte of the frame 0, then only the layer list drawn into it.
  virtual void DrawLayersOnlyIntoFrame() = 0;
  // The back surface copied into the frame with the visible windows' buttons over it and, by
  // mode, the choice window, the target view or the custom map.
  virtual void RebuildFrameWithWindows() = 0;
  virtual void PresentFrame() = 0;

  // --- developer monitor ---
  virtual void FeedMonitorState() = 0;
  virtual void FeedMonitorThumbnail() = 0;
};

class CInputDispatcher {
 public:
  explicit CInputDispatcher(IInputHost& host) : host_(host) {}

  // The core's button entry: the gate, then what the key means now.
  void PushButton(int key);
  // The cursor is shown again when it was hidden and hides again after the idle time.
  void OnMouseMove();
  // What the key means in the present state (exposed for the tests).
  InputState Snapshot();
  void Run(const InputStep& step);

  void FireSystemButton();
  void TraceSubMenu(int32_t id);
  void HideWindows();
  void ShowWindows();

  // The handlers of the system buttons of this file (skip, auto, voice and auto ex are the
  // message handling's).
  void OnQuickSaveButton();
  void OnQuickLoadButton();
  void OnSaveButton();
  void OnLoadButton();
  void OnConfigButton();
  void OnStatusButton();
  void OnBackLogButton();
  void OnViewButton();
  void OnDressButton();
  void OnViewUpButton() { SetZoomView(0); }
  void OnViewMiddleButton() { SetZoomView(1); }
  void OnViewDownButton() { SetZoomView(2); }
  void OnCutInButton();
  void OnHoldMenuButton();
  void OnHoldInfoButton();
  void OnHoldLevelMeterButton();

 private:
  // The button of the id exists and shows frame 0 or 1 (neither on nor disabled).
  bool Usable(int32_t id);
  void SetZoomView(int view);
  void OnQuickSlotButton(int32_t id, bool save);
  void OpenScreenOf(int32_t screen, bool thumbnail);
  void MoveCursor(int32_t dx, int32_t dy);
  void ScrollOpenScreen(int32_t direction);

  IInputHost& host_;
};
