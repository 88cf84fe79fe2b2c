// The window procedure. It is the only road from input to the core; every core call is
// skipped while there is no core.
#include "app/window_proc.h"

#include <cmath>

#include "app/debug_commands.h"
#include "app/main_window.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"
#include "core/gvxx_core.h"
#include "platform/events/virtual_keys.h"
#include "sound/sound_device.h"

namespace {

// Takes one platform event at a time, picks a handler by its message and turns it into a key for
// the core, a window switch or a new message. MainWindowProc is the entry; helpers that need a
// further step, such as Escape asking to close, send a second event back through it and wait for
// the result. This record holds what has to survive from one event to the next: the start of a
// drag, which of two buttons is down and the last mouse position. Window creation resets it, so
// nothing carries over from an earlier window.
struct ProcState {
  int gestureX = 0, gestureY = 0;  // shared by the right and the middle button
  bool rightDown = false, middleDown = false;
  int lastX = 0, lastY = 0;
  bool seenMouse = false;
};

ProcState g_state;

bool GesturesOn() { return GetSystemParameter().mouseGestures != 0; }

void Push(int key) {
  if (IGVXXCore* core = GetGVXXCore()) core->PushButton(key);
}

void OnMovement(const platform::Event& e) {
  // The first move after a reset seeds the previous position with its own, so the core gets a
  // movement of 0, 0 and not a jump from the origin.
  if (!g_state.seenMouse) {
    g_state.lastX = e.x;
    g_state.lastY = e.y;
    g_state.seenMouse = true;
  }
  GetSystemParameter().UpdateMousePosition(e.x, e.y);
  if (IGVXXCore* core = GetGVXXCore()) core->OnMouseMove(e.x - g_state.lastX, e.y - g_state.lastY);
  g_state.lastX = e.x;
  g_state.lastY = e.y;
}

void OnKeyDown(const platform::Event& e) {
  namespace vk = platform::vk;
  // Handled before the core is looked up. The close request goes through the procedure, where a
  // zero parameter leads to the core's quit question and not straight to destruction.
  if (e.key == vk::kEscape) {
    platform::Event close = platform::Event::Of(platform::Message::kClose);
    SendToMainWindow(close);
    return;
  }
  IGVXXCore* core = GetGVXXCore();
  if (!core) return;
  // Shift toggles auto-ex: a held Shift toggles once, not at the repeat rate.
  if (e.key == vk::kShift && e.repeat) return;
  // F11 and F12 are taken here and do not reach EngineKeyOf, which passes on F1 to F9.
  if (e.key == vk::kF11) {
    DockDebugMonitorWindows();
    return;
  }
  if (e.key == vk::kF12) {
    core->ShowDebugMonitor();
    return;
  }
  if (int key = EngineKeyOf(e.key)) core->PushButton(key);
}

void OnSystemKeyDown(const platform::Event& e) {
  if (e.key == platform::vk::kReturn && e.altDown) {
    SendToMainWindow(platform::Event::Of(kFullScreenToggleMessage));
  } else if (e.key == platform::vk::kF4 && e.altDown) {
    DefaultWindowProc(e);
  }
  // Every other system key is swallowed: no menu opens on Alt or F10.
}

void OnSystemCommand(const platform::Event& e) {
  switch (e.key) {
    case platform::kScKeyMenu:
      // A menu command with the character 'c' feeds the monitor while it is loaded. Other menu
      // characters end here without default handling, so no menu opens.
      if (IsDebugMonitorLoaded() && e.param == 'c') {
        if (IGVXXCore* core = GetGVXXCore()) core->FeedMonitorMessages();
      }
      break;
    // Swallowed without the default handling, which keeps the screen saver and monitor power-down
    // from starting through this message.
    case platform::kScScreenSave:
    case platform::kScMonitorPower:
      break;
    default:
      DefaultWindowProc(e);
      break;
  }
}

void OnDisplayChange(const platform::Event& e) {
  CMainWindow& mw = GetMainWindow();
  // Only where the engine itself changed the resolution does the new size decide the form; in
  // the other modes a desktop that grows leaves the window as it is.
  if (mw.screenMode != kScreenModeChange) return;
  // One larger dimension is enough. With a 1280 x 720 game, a 1920 x 1080 desktop gives the
  // window, while exactly 1280 x 720 gives full screen.
  if (e.x > mw.gameWidth || e.y > mw.gameHeight)
    EnterWindowMode(kShowRestore);
  else
    EnterFullScreen(kShow);
}

void OnFullScreenToggle() {
  CSystemParameter& params = GetSystemParameter();
  CMainWindow& mw = GetMainWindow();
  int mode = params.coreMode;
  bool toFull = params.fullScreen == 0;
  uint32_t word = GetPlayFlags().current;
  // Core modes 2 and 4 refuse the switch, and mode 0 allows it just while a system screen is open.
  if (mode == 2 || mode == 4) return;
  if (mode == 0 && OpenScreenId(word) == 0) return;
  if (mw.screenMode == kScreenModeChange) {
    platform::Size before = platform::GetDisplay().GetScreenSize();
    ChangeDisplayResolution(toFull);
    platform::Size now = platform::GetDisplay().GetScreenSize();
    // After a real change the form is chosen by the display-change message. An unchanged size
    // brings no such message, so one is sent by hand and OnDisplayChange still picks window or
    // full screen.
    if (now == before) SendToMainWindow(platform::Event::DisplayChange(now.width, now.height));
    return;
  }
  if (toFull)
    EnterFullScreen(kShow);
  else
    EnterWindowMode(kShowRestore);
}

}  // namespace

void ResetWindowProcState() { g_state = ProcState{}; }

int EngineKeyOf(int code) {
  namespace vk = platform::vk;
  switch (code) {
    case vk::kBack: return kKeyBack;
    case vk::kTab: return kKeyCancel;
    case vk::kReturn: case vk::kSpace: return kKeyConfirm;
    case vk::kShift: return kKeyShift;
    case vk::kControl: return kKeyCtrl;
    case vk::kPrior: return kKeyPageUp;
    case vk::kNext: return kKeyPageDown;
    case vk::kLeft: return kKeyLeft;
    case vk::kUp: return kKeyUp;
    case vk::kRight: return kKeyRight;
    case vk::kDown: return kKeyDown;
    case vk::kA + ('V' - 'A'): return kKeyV;
    default: break;
  }
  // Digits, numpad digits and F1 to F9 keep their own codes, so the core receives virtual-key
  // values beside the engine's named keys.
  if (code >= vk::k0 && code <= vk::k0 + 9) return code;
  if (code >= vk::kNumpad0 && code <= vk::kNumpad0 + 9) return code;
  if (code >= vk::kF1 && code <= vk::kF9) return code;
  return 0;
}

int GestureKey(int buttonCode, int dx, int dy) {
  // The length is tested before dividing by it, so a drag of 0, 0 returns here. A drag of 10, 12
  // is about 15.6 long and still counts as a plain click.
  double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  if (d < 16.0) return buttonCode;
  const double kPi = 3.141592653;
  double a = std::acos(dx / d) * 180.0 / kPi;
  // acos covers only 0 to 180 degrees, so upward drags are mirrored into the other half; y grows
  // downwards. A drag of 0, -20 gives 90, becomes 270 and reads as up, while 30, 40 gives about 53
  // and reads as down.
  if (dy < 0) a = 360.0 - a;
  double whole = std::floor(a);
  // Rounds halves up so the whole-degree ranges below leave no gaps: 44.5 becomes 45, which is
  // down. A result of 360 matches no range and falls through to right.
  int r = static_cast<int>(whole) + (a - whole >= 0.5 ? 1 : 0);
  if (r >= 45 && r <= 134) return kGestureDown;
  if (r >= 135 && r <= 224) return kGestureLeft;
  if (r >= 225 && r <= 314) return kGestureUp;
  return kGestureRight;
}

void BeginMouseGesture(int code, int x, int y) {
  // With gestures on, the press is just remembered and its key is sent at release, once the drag
  // is known. With gestures off, the key goes out at the press and the release is ignored.
  if (GesturesOn()) {
    g_state.gestureX = x;
    g_state.gestureY = y;
    (code == kKeyCancel ? g_state.rightDown : g_state.middleDown) = true;
    return;
  }
  Push(code);
}

void EndMouseGesture(int code, int x, int y) {
  IGVXXCore* core = GetGVXXCore();
  if (!core || !GesturesOn()) return;
  // A button-up whose button-down this window never saw (it went down elsewhere) would end a
  // gesture from a stale start point.
  bool& down = code == kKeyCancel ? g_state.rightDown : g_state.middleDown;
  if (!down) return;
  // Cleared before the key is pushed, so a second release without a new press sends nothing.
  down = false;
  core->PushButton(GestureKey(code, x - g_state.gestureX, y - g_state.gestureY));
}

int SendToMainWindow(const platform::Event& e) {
  if (!GetMainWindow().HasWindow()) return 0;
  return MainWindowProc(e);
}

int DefaultWindowProc(const platform::Event& e) {
  switch (e.message) {
    case platform::Message::kClose:
      GetMainWindow().Destroy();
      break;
    case platform::Message::kSysKeyDown:
      if (e.key == platform::vk::kF4 && e.altDown) SendToMainWindow(platform::Event::Of(platform::Message::kClose));
      break;
    default:
      break;
  }
  return 0;
}

int MainWindowProc(const platform::Event& e) {
  using platform::Message;
  IGVXXCore* core = GetGVXXCore();
  switch (e.message) {
    case Message::kCreate:
      ResetWindowProcState();
      return 0;
    case Message::kDestroy:
      // The global pointer is cleared between Release and delete, so code that asks for the core
      // during its destructor finds none. The quit event is posted after that.
      if (core) {
        core->Release();
        SetGVXXCore(nullptr);
        delete core;
      }
      platform::GetEvents().Post(platform::Event::Of(Message::kQuit));
      return 0;
    case Message::kActivate:
      GetMainWindow().active = e.active ? 1 : 0;
      // Buffers made without global focus fall silent while the window is in the background.
      GetSoundDevice().SetApplicationActive(e.active);
      GetSystemParameter().UpdateMousePosition();
      return 0;
    case Message::kPaint:
      if (core) core->Present(nullptr);
      return 0;
    case Message::kClose:
      // A nonzero parameter means the decision is made and the window is destroyed; zero lets the
      // core ask first.
      if (e.param != 0) return DefaultWindowProc(e);
      if (core) core->ConfirmQuit();
      return 0;
    case Message::kCopyData:
      if (IsDebugMonitorLoaded()) ExecuteDebugCommand(e.copyNumber, e.copyData);
      return 0;
    case Message::kDisplayChange:
      OnDisplayChange(e);
      return 0;
    case Message::kMouseMove:
    case Message::kNcMouseMove:
      OnMovement(e);
      return 0;
    case Message::kKeyDown:
      OnKeyDown(e);
      return 0;
    case Message::kSysKeyDown:
      OnSystemKeyDown(e);
      return 0;
    case Message::kSysCommand:
      OnSystemCommand(e);
      return 0;
    case Message::kLButtonDown:
      if (core) {
        // Left pressed while middle is held means back, but just with gestures on and in core mode
        // 1; otherwise left confirms.
        bool back = GesturesOn() && (e.buttons & platform::kMouseMiddle) && GetSystemParameter().coreMode == 1;
        core->PushButton(back ? kKeyBack : kKeyConfirm);
      }
      return 0;
    case Message::kRButtonDown:
      BeginMouseGesture(kKeyCancel, e.x, e.y);
      return 0;
    case Message::kRButtonUp:
      EndMouseGesture(kKeyCancel, e.x, e.y);
      return 0;
    case Message::kMButtonDown:
      BeginMouseGesture(kKeyMiddle, e.x, e.y);
      return 0;
    case Message::kMButtonUp:
      EndMouseGesture(kKeyMiddle, e.x, e.y);
      return 0;
    case Message::kMouseWheel:
      if (core) core->PushButton(e.wheelDelta < 0 ? kKeyPageDown : kKeyPageUp);
      return 0;
    case kFullScreenToggleMessage:
      OnFullScreenToggle();
      return 0;
    default:
      return DefaultWindowProc(e);
  }
}
