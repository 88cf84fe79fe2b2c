// The key gate, the carrying out of a key's operations, the system-button handlers of the screens,
// slots, views and toggles, and the hiding and showing of the windows.
#include "core/core_input.h"

#include <algorithm>

#include "core/system_button_registry.h"
#include "diagnostics/log_file.h"
#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/events/events.h"
#include "settings/game_window.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"
#include "sound/system_sound_bank.h"
#include "ui/screens/system_screen.h"
#include "ui/windows/system_button.h"
#include "ui/windows/window_manager.h"

namespace {

// Filters keys and carries out what they mean. PushButton drops keys that may not act now, takes
// one snapshot of the state, lets DecideInput turn key and snapshot into a list of steps, and runs
// them in order. Run either calls the host or one of the button handlers here, which test the live
// state again before they act. The shared state lies outside this class, in the host, the system
// parameters and the play flags, so a step can change what the next one finds.
enum : int32_t {
  kModeScript = 0,
  kModeClickWait = 1,
  kModeMessage = 2,
  kModeSelect = 3,
  kModeWait = 4,
  kModeTitle = 6,
  kModeMap = 7,
  kModeMuseum = 8,
  kModeTarget = 9,
  kModeCustomMap = 10,
};

// The layer type of the cut-in pictures.
constexpr int32_t kCutInLayerType = 11;

CSystemParameter& Params() { return GetSystemParameter(); }
// The handlers compare this byte as a number, which works as a test for high bits: above 7 means a
// bit from 0x08 up is set, above 15 one from 0x10 up. A value of 0x08 thus blocks saving and
// loading but not the config screen.
uint32_t LowByte() { return GetPlayFlags().current & 0xFF; }

// The modes in which a slot can be saved and a save-like screen opened...
bool SaveMode(int mode) {
  return mode == kModeClickWait || mode == kModeSelect || mode == kModeTarget || mode == kModeCustomMap ||
         mode == kModeMap;
}
// ... and those in which one can be loaded: the same and the title.
bool LoadMode(int mode) { return SaveMode(mode) || mode == kModeTitle; }

}  // namespace

void CInputDispatcher::PushButton(int key) {
  // A button press that waits is newer input of the same kind: the key gives way to it, and the
  // press itself stays queued to be taken next. Releases, moves and wheel steps behind the key
  // are other input and do not hold it back, so a click whose press and release arrive together
  // (a tap, a quick click) still counts.
  if (platform::GetEvents().HasPendingButtonPress()) return;
  // This return and the one above come before the frame's input is marked as taken, so a key
  // dropped here does not use up the frame.
  if (!host_.IsMainWindowActive()) return;
  // A reference into the host: writing to it below is what makes further keys count as repeated
  // input.
  bool& taken = host_.InputThisFrame();
  if (taken) {
    GetLog().Print(kLogDebug, u"PushButton : 連続入力が発生しました。\n");
    return;
  }
  // Set before the steps run, so a key pushed from inside a step is refused as well.
  taken = true;
  // All steps are decided from one snapshot taken before the first of them runs. A step that
  // depends on something an earlier one may change has to test it again in Run.
  for (const InputStep& step : DecideInput(key, Snapshot())) Run(step);
}

void CInputDispatcher::OnMouseMove() {
  const uint32_t delay = Params().cursorHideMs;
  // A delay of 0 turns automatic hiding off, and the deadline is left untouched.
  if (delay == 0) return;
  uint32_t& deadline = host_.CursorHideDeadline();
  if (deadline == 0) platform::GetDisplay().ShowCursor(true);
  // Unsigned time wraps: at 4294967196 ms a delay of 100 gives exactly 0.
  deadline = platform::TimeMs() + delay;
  // 0 means "hidden"; a deadline that wraps onto it would never hide the cursor again.
  if (deadline == 0) deadline = 1;
}

InputState CInputDispatcher::Snapshot() {
  CSystemParameter& sp = Params();
  InputState s;
  s.mode = sp.coreMode;
  s.flags = GetPlayFlags().current;
  s.moviePlaying = host_.IsMoviePlaying();
  s.transitionRunning = host_.IsTransitionRunning();
  s.clickSkipArmed = sp.script.IsClickSkipArmed();
  s.messageRead = host_.IsMessageRead();
  s.skipUnread = sp.skipUnread != 0;
  s.hoveredButton = host_.HoveredButton();
  // Window buttons are asked for in message mode alone; in other modes -1 stands for no button.
  s.windowButton = s.mode == kModeMessage ? host_.Windows().GetHoveredButton() : -1;
  return s;
}

void CInputDispatcher::Run(const InputStep& step) {
  CSystemParameter& sp = Params();
  PlayFlags& flags = GetPlayFlags();
  switch (step.action) {
    case InputAction::kStopMovie: host_.StopMovie(); break;
    case InputAction::kStopSkip: host_.StopSkip(); break;
    case InputAction::kStopAuto: host_.StopAuto(); break;
    case InputAction::kEndTransition: host_.EndTransition(); break;
    case InputAction::kClickSkipJump:
    case InputAction::kClickSkipJumpKeepMode:
      // Tested again at the moment of the jump, because the target is read from the script now and
      // not from the snapshot.
      if (sp.script.IsClickSkipArmed()) {
        sp.script.SetProgramCounter(sp.script.GetSkipTarget());
        // Both variants move the program counter, but just this one returns the core to script
        // mode; the other leaves the mode as it is.
        if (step.action == InputAction::kClickSkipJump) sp.coreMode = kModeScript;
      }
      break;
    case InputAction::kScreenConfirm: host_.OnSystemScreenResult(0); break;
    case InputAction::kScreenCancel: host_.OnSystemScreenResult(1); break;
    case InputAction::kShowWindows: ShowWindows(); break;
    case InputAction::kHideWindows: HideWindows(); break;
    case InputAction::kFireButton:
      // FireSystemButton takes its target from the hovered button, so the step's button has to be
      // stored there first.
      host_.HoveredButton() = step.a;
      FireSystemButton();
      break;
    case InputAction::kFireHoveredButton: FireSystemButton(); break;
    case InputAction::kEndWait: host_.EndWait(); break;
    case InputAction::kCompleteMessage: host_.CompleteMessage(); break;
    case InputAction::kStepSelect: host_.StepSelect(); break;
    case InputAction::kStepTarget: host_.StepTarget(); break;
    case InputAction::kStepTitle: host_.StepTitle(); break;
    case InputAction::kStepMap: host_.StepMap(); break;
    case InputAction::kStepCustomMap: host_.StepCustomMap(); break;
    case InputAction::kEndTimedWait: host_.SetWaitDeadline(1); break;
    case InputAction::kReplayInput: host_.OnReplayInput(step.a); break;
    case InputAction::kClosePlace: host_.ClosePlace(); break;
    case InputAction::kCtrlSkip:
      // The mask wants bit 0x01 and the four bits from 0x10 to 0x80 clear, and ignores 0x02, 0x04
      // and 0x08. A low byte of 0x02 lets the skip start; 0x01 or 0x10 stops it.
      if (sp.coreMode == kModeClickWait && (flags.current & 0xF1) == 0) {
        sp.ctrlSkip = 1;
        host_.EndWait();
        flags.current |= kPlaySkip;
      }
      break;
    case InputAction::kAutoButton: host_.OnAutoButton(); break;
    case InputAction::kAutoExButton: host_.OnAutoExButton(); break;
    case InputAction::kEndReplay: host_.EndReplay(); break;
    case InputAction::kVoiceButton: host_.OnVoiceButton(); break;
    case InputAction::kToggleViewerOption: host_.ToggleViewerOption(); break;
    case InputAction::kConfigButton: OnConfigButton(); break;
    case InputAction::kBackLogButton: OnBackLogButton(); break;
    case InputAction::kScrollScreen: ScrollOpenScreen(step.a); break;
    case InputAction::kMuseumScrollBack: host_.MuseumScrollBack(-kViewerScrollStep); break;
    case InputAction::kMuseumScrollForward: host_.MuseumScrollForward(kViewerScrollStep); break;
    case InputAction::kFeedMonitorState: host_.FeedMonitorState(); break;
    case InputAction::kSelectItem: host_.SelectPointToItem(step.a); break;
    case InputAction::kMoveCursor: MoveCursor(step.a, step.b); break;
    case InputAction::kQuickSaveButton: OnQuickSaveButton(); break;
    case InputAction::kQuickLoadButton: OnQuickLoadButton(); break;
    case InputAction::kSaveButton: OnSaveButton(); break;
    case InputAction::kLoadButton: OnLoadButton(); break;
    case InputAction::kStatusButton: OnStatusButton(); break;
    case InputAction::kDressButton: OnDressButton(); break;
    case InputAction::kSaveSnapshot: host_.SaveSnapshot(); break;
    case InputAction::kFeedMonitorThumbnail: host_.FeedMonitorThumbnail(); break;
  }
}

void CInputDispatcher::ScrollOpenScreen(int32_t direction) {
  ISystemScreen* screen = host_.OpenScreen();
  if (!screen) return;
  // The open screen's id picks the step size: the backlog uses the configured one, dress and free
  // sight the fixed viewer step. Other screens do not scroll from here.
  const uint32_t id = OpenScreenId(GetPlayFlags().current);
  if (id == kScreenBackLog)
    screen->Scroll(static_cast<double>(direction) * Params().backlogScrollStep);
  else if (id == kScreenDress || id == kScreenFreeSight)
    screen->Scroll(direction * kViewerScrollStep);
}

void CInputDispatcher::MoveCursor(int32_t dx, int32_t dy) {
  IGameWindow& window = GetGameWindow();
  const GameGeometry& geometry = GetGameGeometry();
  GamePoint p;
  if (!window.CursorToGame(p)) return;
  // Keeps the cursor inside the game picture: at width 1280, 1275 plus 10 ends at 1279. The inner
  // max holds the upper bound at 0 or more, since clamp requires that it not lie below the lower
  // one.
  p.x = std::clamp(p.x + dx, 0, std::max(geometry.gameWidth - 1, 0));
  p.y = std::clamp(p.y + dy, 0, std::max(geometry.gameHeight - 1, 0));
  window.GameToCursor(p);
}

void CInputDispatcher::FireSystemButton() {
  ::FireSystemButton(host_.Buttons(), host_.HoveredButton(), [this](int32_t id) { TraceSubMenu(id); });
}

// The leading :: selects the free function, which the member of the same name would otherwise
// hide.
void CInputDispatcher::TraceSubMenu(int32_t id) { ::TraceSubMenu(host_.Buttons(), id); }

void CInputDispatcher::HideWindows() {
  PlayFlags& flags = GetPlayFlags();
  if (flags.current & kPlayWindowsHidden) return;
  const int mode = Params().coreMode;
  // In museum mode the windows can be hidden only during a replay.
  const bool allowed = mode == kModeClickWait || mode == kModeSelect || mode == kModeTarget ||
                       mode == kModeCustomMap || (mode == kModeMuseum && (flags.current & kPlayReplay));
  if (!allowed) return;
  // The picture without windows is drawn and presented before the flag is set. The hovered button
  // is then forgotten, so a button that is no longer visible is not fired as the hovered one.
  host_.DrawLayersOnlyIntoFrame();
  host_.PresentFrame();
  host_.HoveredButton() = -1;
  flags.current |= kPlayWindowsHidden;
}

void CInputDispatcher::ShowWindows() {
  PlayFlags& flags = GetPlayFlags();
  if (flags.current & kPlayWindowsHidden) {
    // Cleared before the rebuild, so code that reads the flag while drawing already sees the
    // windows as shown. The present below runs even if nothing was hidden.
    flags.current &= ~kPlayWindowsHidden;
    host_.RebuildFrameWithWindows();
  }
  host_.PresentFrame();
}

bool CInputDispatcher::Usable(int32_t id) {
  const CSystemButton* button = host_.Buttons().Find(id);
  if (!button) return false;
  // The drawn frame doubles as the enabled state: a button showing a frame other than normal or
  // hovered is refused, as is one that was not declared.
  const int32_t shown = button->GetFrame();
  return shown == kButtonNormal || shown == kButtonHovered;
}

void CInputDispatcher::OnQuickSlotButton(int32_t id, bool save) {
  const int mode = Params().coreMode;
  if (!Usable(id) || host_.IsTransitionRunning() || LowByte() > 7) return;
  // Saving needs idle layers and a save mode. Loading replaces the scene, so it asks for neither
  // idle layers nor a save mode and also works from the title.
  if (save ? !(host_.AreLayersIdle() && SaveMode(mode)) : !LoadMode(mode)) return;
  bool done;
  if (save) {
    // Taken before the slot is written. Both quick actions use slot -1.
    host_.MakeThumbnail(true);
    done = host_.SaveSlot(-1);
  } else {
    done = host_.LoadSlot(-1);
  }
  CSystemSoundBank& sounds = GetSystemSoundBank();
  if (!done) {
    sounds.Play(u"cancel");
    return;
  }
  sounds.Play(u"done");
  // Reached on success alone, so a failed attempt can be repeated without a cooldown. The button
  // is looked up again after the slot work, and one of another type gets no cooldown.
  if (auto* button = dynamic_cast<CQSaveButton*>(host_.Buttons().Find(id))) button->StartCooldown(platform::TimeMs());
}

void CInputDispatcher::OnQuickSaveButton() { OnQuickSlotButton(kButtonQuickSave, true); }
void CInputDispatcher::OnQuickLoadButton() { OnQuickSlotButton(kButtonQuickLoad, false); }

void CInputDispatcher::OpenScreenOf(int32_t screen, bool thumbnail) {
  // The thumbnail is taken with the windows, before the screen covers them.
  if (thumbnail) host_.MakeThumbnail(true);
  host_.OpenSystemScreen(screen);
}

void CInputDispatcher::OnSaveButton() {
  // Stricter than loading: running layer actions block a save, and the title is not a save mode.
  if (!Usable(kButtonSave) || host_.IsTransitionRunning() || !host_.AreLayersIdle() || LowByte() > 7 ||
      !SaveMode(Params().coreMode))
    return;
  OpenScreenOf(kScreenSave, true);
}

void CInputDispatcher::OnLoadButton() {
  if (!Usable(kButtonLoad) || host_.IsTransitionRunning() || LowByte() > 7 || !LoadMode(Params().coreMode))
    return;
  OpenScreenOf(kScreenLoad, true);
}

void CInputDispatcher::OnConfigButton() {
  // Allows low bytes up to 15 where save and load stop at 7, and is open from the title as well.
  if (!Usable(kButtonConfig) || host_.IsTransitionRunning() || LowByte() > 15 || !LoadMode(Params().coreMode))
    return;
  OpenScreenOf(kScreenConfig, true);
}

void CInputDispatcher::OnStatusButton() {
  if (!Usable(kButtonStatus) || host_.IsTransitionRunning() || LowByte() > 15 || !SaveMode(Params().coreMode))
    return;
  OpenScreenOf(kScreenStatus, true);
}

void CInputDispatcher::OnBackLogButton() {
  // The backlog opens by the wheel also where no "log" button was declared.
  if (LowByte() >= 16) return;
  host_.OpenSystemScreen(kScreenBackLog);
}

void CInputDispatcher::OnViewButton() {
  if (!Usable(kButtonView) || host_.IsTransitionRunning() || !host_.AreLayersIdle() || LowByte() > 15 ||
      !SaveMode(Params().coreMode))
    return;
  // Opened without a thumbnail, unlike save, load, config and status.
  OpenScreenOf(kScreenFreeSight, false);
}

void CInputDispatcher::OnDressButton() {
  if (!Usable(kButtonDress) || host_.IsTransitionRunning() || !host_.AreLayersIdle() || LowByte() > 15 ||
      !SaveMode(Params().coreMode))
    return;
  OpenScreenOf(kScreenDress, false);
}

void CInputDispatcher::SetZoomView(int view) {
  CSystemParameter& sp = Params();
  // Compared before the new view is stored, as the old value is gone afterwards. The store in turn
  // comes before the refresh, so the pictures are checked against the new view.
  const bool moved = sp.freeSightView != view;
  sp.freeSightView = view;
  // In free-sight mode a standing picture keeps its body and moves by the view when it is drawn,
  // so a new view redraws the scene though no picture reports a change.
  const bool rebuilt = host_.RefreshBustups();
  if (rebuilt || (moved && sp.freeSightEnabled)) host_.RedrawScene();
}

void CInputDispatcher::OnCutInButton() {
  CSystemParameter& sp = Params();
  // Normalises the setting to 0 or 1, whatever nonzero value it held. The monitor is fed just when
  // the layer call returns true, while the scene is redrawn either way.
  sp.cutInEnabled = sp.cutInEnabled ? 0 : 1;
  if (host_.ShowLayersOfType(kCutInLayerType, sp.cutInEnabled != 0)) host_.FeedMonitorThumbnail();
  host_.RedrawScene();
}

void CInputDispatcher::OnHoldMenuButton() {
  // The hold is switched first so that the redraw shows its effect; the information window and the
  // level meter follow the same order.
  host_.Windows().ToggleHold(kWindowGameMenu);
  host_.RedrawScene();
}

void CInputDispatcher::OnHoldInfoButton() {
  host_.Windows().ToggleHold(kWindowInformation);
  host_.RedrawScene();
}

void CInputDispatcher::OnHoldLevelMeterButton() {
  host_.Windows().ToggleHold(kWindowLevelMeter);
  host_.RedrawScene();
}
