// The main window: creation, the start-up choice of window or full screen, the three screen
// modes, the letterbox and the cursor conversions.
#include "app/main_window.h"

#include <cmath>

#include "app/window_proc.h"
#include "core/gvxx_core.h"
#include "diagnostics/log_file.h"
#include "platform/events/events.h"
#include "platform/events/virtual_keys.h"
#include "platform/instance/single_instance.h"
#include "platform/keystate/key_state.h"
#include "platform/text/text.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"

namespace {

// Division rounding toward minus infinity, as the centring does with halves.
int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

constexpr std::size_t kTitleChars = 259;  // a window title buffer of 260 characters

}  // namespace

CMainWindow& GetMainWindow() {
  static CMainWindow window;
  return window;
}

// The scaling kernel is chosen once, from the features the scaler reports, so PresentFrame can
// call Scale without any further set-up.
CMainWindow::CMainWindow() { frameScaler.Select(ChooseScalerKernel(frameScaler.Features())); }

// Destroy puts the display mode back; at process exit the display backend may already be gone,
// so the destructor touches nothing.
CMainWindow::~CMainWindow() = default;

// Must come before RegisterClass and Create, which both refuse an empty class name. Returns 0 for
// the first copy, 1 when another copy runs and -1 on failure; anotherCopyRuns lets WinMain tell
// the last two apart and end with status 0 for a second copy.
int CMainWindow::CheckSingleInstance(const std::u16string& appId) {
  className = appId;
  anotherCopyRuns = false;
  platform::ISingleInstance& instance = platform::GetSingleInstance();
  int r = instance.Acquire(appId);
  if (r < 0) return -1;
  if (r > 0) {
    anotherCopyRuns = true;
    return 1;
  }
  // The handler is installed before the window exists and stays after it is destroyed, hence the
  // check inside it.
  instance.SetRaiseHandler([] {
    if (GetMainWindow().HasWindow()) platform::GetDisplay().Raise();
  });
  return 0;
}

// Nothing is registered with the system here; the flag only records that a class name was set, and
// Create will not run without it.
bool CMainWindow::RegisterClass() {
  registered = !className.empty();
  return registered;
}

// Refuses a second window while one exists. The window starts out windowed and inactive whatever
// the settings say; CreateMainWindow picks the final mode afterwards.
bool CMainWindow::Create(const std::u16string& windowTitle, int width, int height, int showCommand) {
  if (className.empty() || !registered || HasWindow()) return false;
  platform::IDisplay& display = platform::GetDisplay();
  if (!display.CreateWindow(windowTitle, width > 0 ? width : 0, height > 0 ? height : 0)) return false;
  title = windowTitle;
  // The game window, its size and its flags are set before the create message is dispatched below,
  // so its handler finds them filled in.
  SetGameWindow(this);
  gameWidth = width;
  gameHeight = height;
  fullScreenActive = 0;
  active = 0;
  platform::GetEvents().Clear();
  // Both conversions fail while the window is inactive, so their callers get no position then, and
  // x and y are written only on success.
  GetSystemParameter().cursorToGame = [](int& x, int& y) {
    CMainWindow& mw = GetMainWindow();
    GamePoint p;
    if (!mw.active || !mw.CursorToGame(p)) return false;
    x = p.x;
    y = p.y;
    return true;
  };
  GetSystemParameter().clientToGame = [](int clientX, int clientY, int& x, int& y) {
    CMainWindow& mw = GetMainWindow();
    GamePoint p;
    if (!mw.active || !mw.ClientToGame(clientX, clientY, p)) return false;
    x = p.x;
    y = p.y;
    return true;
  };
  MainWindowProc(platform::Event::Of(platform::Message::kCreate));
  CenteringWindow(showCommand);
  return true;
}

// The destroy message is handled while the window still exists, and the display mode is put back
// before the window goes. A second call finds no window and does nothing.
void CMainWindow::Destroy() {
  if (!HasWindow()) return;
  MainWindowProc(platform::Event::Of(platform::Message::kDestroy));
  // Only the resolution-changing mode has altered the display, so the other modes have nothing to
  // restore.
  if (fullScreenActive && screenMode == kScreenModeChange) platform::GetDisplay().RestoreDisplayMode();
  platform::GetDisplay().DestroyWindow();
  fullScreenActive = 0;
  active = 0;
  // Another window may have been made the game window since, and that one must stay in place.
  if (&GetGameWindow() == this) SetGameWindow(nullptr);
}

bool CMainWindow::HasWindow() { return platform::GetDisplay().HasWindow(); }
void* CMainWindow::NativeHandle() { return platform::GetDisplay().NativeHandle(); }

bool CMainWindow::GetWindowSize(int& width, int& height) const {
  // Fractions are cut off, not rounded: a width of 641 at scale 1.5 is 961.5 and becomes 961.
  width = static_cast<int>(static_cast<float>(gameWidth) * scale);
  height = static_cast<int>(static_cast<float>(gameHeight) * scale);
  return true;
}

void CMainWindow::PlaceWindowed(const platform::Rect& r) {
  // The rectangle is remembered for the log lines in ChangeDisplayMode.
  windowRect_ = r;
  platform::GetDisplay().ShowWindowed(r);
}

void CMainWindow::PlaceFullScreen(const platform::Rect& r) {
  windowRect_ = r;
  platform::GetDisplay().ShowFullScreen(r);
}

// Changes only the resolution; placing the window and setting the full-screen flags is left to the
// caller. In the other two screen modes there is nothing to change and it succeeds at once.
bool CMainWindow::ChangeDisplayMode(bool toFullScreen) {
  if (screenMode != kScreenModeChange) return true;
  platform::IDisplay& display = platform::GetDisplay();
  CLogFile& log = GetLog();
  platform::Size before = display.GetScreenSize();
  // A reference, so the second log line shows the rectangle as it is after the change.
  const platform::Rect& w = windowRect_;
  log.Print(kLogDebug, u"解像度の変更 : %s\n", toFullScreen ? u"full screen" : u"window");
  log.Print(kLogDebug, u"\t変更前[%d, %d]( %d, %d ) - ( %d, %d )\n", before.width, before.height, w.x, w.y,
            w.x + w.width, w.y + w.height);
  bool ok = toFullScreen ? display.ChangeDisplayMode(gameWidth, gameHeight) : display.RestoreDisplayMode();
  if (!ok) {
    log.ErrorBox(NativeHandle(), u"解像度の変更",
                 toFullScreen ? u"full screen modeへの変更に失敗しました。\n" : u"window modeへの変更に失敗しました。\n");
    return false;
  }
  platform::Size after = display.GetScreenSize();
  log.Print(kLogDebug, u"\t変更後[%d, %d]( %d, %d ) - ( %d, %d )\n", after.width, after.height, w.x, w.y,
            w.x + w.width, w.y + w.height);
  return true;
}

// Fits the game into the client area with its proportions kept and centres it. The result is also
// stored in the shared game geometry, so each successful call refreshes that copy.
bool CMainWindow::GetPresentRect(int& x, int& y, int& width, int& height) {
  platform::Rect client;
  if (!platform::GetDisplay().GetClientRect(client)) return false;
  // Without a game size there is nothing to fit (and the factors below would divide by 0).
  if (gameWidth <= 0 || gameHeight <= 0) return false;
  const int cw = client.width, ch = client.height;
  const float gw = static_cast<float>(gameWidth), gh = static_cast<float>(gameHeight);
  // The full height is tried first. A 640 x 480 game in a 1920 x 1080 client gets 1080 / 480 * 640
  // = 1440 columns, which fit, so x is 240 and y is 0.
  int w = static_cast<int>(static_cast<float>(ch) / gh * gw);
  int h = ch;
  // Too wide at full height, so the width decides instead. The same game in an 800 x 800 client
  // would need 1066 columns; it gets 800 x 600 with y at 100.
  if (cw < w) {
    h = static_cast<int>(gh * (static_cast<float>(cw) / gw));
    w = cw;
  }
  x = (cw - w) / 2 + client.x;
  y = (ch - h) / 2 + client.y;
  width = w;
  height = h;
  GetGameGeometry().present = {x, y, w, h};
  return true;
}

void CMainWindow::PresentFrame(const uint8_t* pixels, int width, int height, int stride) {
  if (!pixels || width <= 0 || height <= 0) return;
  int x, y, w, h;
  // A very small client area can round a side down to 0, which leaves nothing to draw.
  if (!GetPresentRect(x, y, w, h) || w <= 0 || h <= 0) return;
  platform::FrameView frame{pixels, width, height, stride};
  // Screen mode 2 scales the frame to the letterbox first; when the scaler gives nothing (the
  // plain kernel, a frame it cannot take) the stretch below does the whole work.
  if (screenMode == kScreenModeBilinear && (w != gameWidth || h != gameHeight) && stride == width * 4) {
    BitmapInfoHeader header;
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    // Scale takes the height before the width and is given no stride, which is why only frames
    // with tightly packed rows of four bytes per pixel get here.
    if (const uint32_t* scaled = frameScaler.Scale(h, w, pixels, header))
      frame = {reinterpret_cast<const uint8_t*>(scaled), w, h, w * 4};
  }
  platform::GetDisplay().Present(frame, {x, y, w, h});
}

bool CMainWindow::CursorToGame(GamePoint& out) {
  int cx, cy;
  if (!platform::GetDisplay().GetCursorPos(cx, cy)) return false;
  return ClientToGame(cx, cy, out);
}

// Points on the black bars or outside the client area still succeed and give coordinates below 0
// or past the game size, so callers must check the range themselves.
bool CMainWindow::ClientToGame(int cx, int cy, GamePoint& out) {
  int x, y, w, h;
  if (!GetPresentRect(x, y, w, h) || w <= 0 || h <= 0) return false;
  // GetPresentRect has already refused a game size of 0, so the divisions here are defined, and
  // the check above keeps the factors from being 0.
  float fx = static_cast<float>(w) / static_cast<float>(gameWidth);
  float fy = static_cast<float>(h) / static_cast<float>(gameHeight);
  // Floor keeps the left bar apart from column 0. With x at 240 and a factor of 2.25, a cursor at
  // 239 gives -0.44 and so -1, where plain truncation would give 0.
  out.x = static_cast<int>(std::floor(static_cast<float>(cx - x) / fx));
  out.y = static_cast<int>(std::floor(static_cast<float>(cy - y) / fy));
  return true;
}

// The inverse of ClientToGame, through the same rectangle: with x at 240 and a factor of 2.25,
// game column 204 goes to 459 + 240 = 699.
bool CMainWindow::GameToCursor(const GamePoint& p) {
  int x, y, w, h;
  if (!GetPresentRect(x, y, w, h)) return false;
  float fx = static_cast<float>(w) / static_cast<float>(gameWidth);
  float fy = static_cast<float>(h) / static_cast<float>(gameHeight);
  int cx = static_cast<int>(std::floor(fx * static_cast<float>(p.x))) + x;
  int cy = static_cast<int>(std::floor(fy * static_cast<float>(p.y))) + y;
  return platform::GetDisplay().WarpCursor(cx, cy);
}

// The title field is left alone, so the main loop can build each frame-rate title from the plain
// one without the reports piling up.
void CMainWindow::SetWindowText(const std::u16string& text) { platform::GetDisplay().SetTitle(text); }

// Only sends the request; the switch itself is up to the handler of the message.
void CMainWindow::ToggleFullScreen() { SendToMainWindow(platform::Event::Of(kFullScreenToggleMessage)); }

void CenteringWindow(int showCommand) {
  (void)showCommand;  // every show command shows the window here
  CMainWindow& mw = GetMainWindow();
  platform::Rect work = platform::GetDisplay().GetWorkArea();
  int width = 0, height = 0;
  mw.GetWindowSize(width, height);
  // Each half is floored on its own: a width of 641 in a work area of 1920 gives 960 - 320 = 640.
  // A window wider than the area gets a negative offset, 400 - 512 = -112 for 1024 in 800.
  int x = FloorDiv(work.width, 2) - FloorDiv(width, 2) + work.x;
  int y = FloorDiv(work.height, 2) - FloorDiv(height, 2) + work.y;
  GetLog().Print(kLogDebug, u"CenteringWindow( %d, %d ) - ( %d, %d )\n", x, y, width, height);
  mw.PlaceWindowed({x, y, width, height});
}

// Does not touch the resolution. In the resolution-changing mode the screen must already have the
// game size, or the window covers only its top left corner.
void ToFullScreenMode(int showCommand) {
  (void)showCommand;
  CMainWindow& mw = GetMainWindow();
  platform::Rect target;
  if (mw.screenMode == kScreenModeChange) {
    target = {0, 0, mw.gameWidth, mw.gameHeight};
  } else {
    platform::Size s = platform::GetDisplay().GetScreenSize();
    target = {0, 0, s.width, s.height};
  }
  GetLog().Print(kLogDebug, u"ToFullScreenMode[%d]( %d, %d ) - ( %d, %d )\n", mw.screenMode, target.x, target.y,
                 target.width, target.height);
  mw.PlaceFullScreen(target);
  mw.fullScreenActive = 1;
}

// Returns 0 when the change worked or the screen mode needs none, and -1 only when a needed change
// failed.
int ChangeDisplayResolution(bool toFullScreen) {
  CMainWindow& mw = GetMainWindow();
  if (mw.screenMode != kScreenModeChange) return 0;
  return mw.ChangeDisplayMode(toFullScreen) ? 0 : -1;
}

int EnterFullScreen(int showCommand) {
  ToFullScreenMode(showCommand);
  // fullScreenActive describes the window as it stands, while this is the setting; both are kept
  // in step here and in EnterWindowMode.
  GetSystemParameter().fullScreen = 1;
  return 0;
}

// Does not put the resolution back; a caller leaving a changed resolution has to do that
// separately.
int EnterWindowMode(int showCommand) {
  CMainWindow& mw = GetMainWindow();
  CenteringWindow(showCommand);
  mw.fullScreenActive = 0;
  GetSystemParameter().fullScreen = 0;
  return 0;
}

// A false result after Create has succeeded leaves the window open, and WinMain then destroys it.
bool CreateMainWindow(int showCommand) {
  CMainWindow& mw = GetMainWindow();
  CSystemParameter& params = GetSystemParameter();
  const ConfigSection* section = GetConfiguration().FindSection(u"main window");
  int width = GetConfigInt(section, u"width");
  int height = GetConfigInt(section, u"height");

  std::u16string windowTitle = platform::text::Format(u"%s 体験版", params.title.c_str());
  if (windowTitle.size() > kTitleChars) windowTitle.resize(kTitleChars);
  if (!mw.Create(windowTitle, width, height, showCommand)) {
    GetLog().Print(kLogCritical, u"CMainWindow::Create : ウィンドウを作成できませんでした。\n");
    return false;
  }

  platform::IDisplay& display = platform::GetDisplay();
  mw.screenMode = static_cast<int8_t>(params.screenMode);
  // Where the resolution cannot become the game size (a driver without mode changes, a display
  // without a mode of that size), full screen is the desktop-resolution letterbox; otherwise
  // every switch would end in the resolution-change box and never reach full screen.
  if (mw.screenMode == kScreenModeChange && !display.CanChangeDisplayMode(width, height)) {
    GetLog().Print(kLogWarning,
                   u"CreateMainWindow : 解像度を %d x %d に変更できない環境のため、デスクトップの解像度で全画面表示します。\n",
                   width, height);
    mw.screenMode = kScreenModeDesktop;
  }

  IGVXXCore* core = CreateGVXXCore();
  if (!core) return false;
  // Set before Init, so code that runs during Init can already reach the core through GetGVXXCore.
  SetGVXXCore(core);
  if (!core->Init()) {
    // The core never ran: it is deleted without Release, which would write save\common.dat
    // from its defaults.
    SetGVXXCore(nullptr);
    delete core;
    return false;
  }

  bool wantFull = params.fullScreen == 1;
  // Taken before any resolution change, so the comparison further down can tell whether the screen
  // really got a new size.
  platform::Size screen = display.GetScreenSize();
  if (mw.screenMode == kScreenModeChange && wantFull) {
    if (ChangeDisplayResolution(true) != 0) {
      // The resolution did not change: opening full screen would leave a borderless window of
      // the game size on the desktop.
      EnterWindowMode(showCommand);
      display.Raise();
      return true;
    }
    // If the screen already had the game size, the change leaves it the same and no such message
    // can be counted on, so control falls through and enters full screen directly.
    if (display.GetScreenSize() != screen) {
      display.Raise();
      return true;  // the display-change message completes the switch
    }
  }
  // A game at least as large as the screen in both directions opens full screen even when a window
  // was asked for. 1920 x 1080 on a 1920 x 1080 screen does; on 1920 x 1200 it stays a window.
  if ((width >= screen.width && height >= screen.height) || wantFull)
    EnterFullScreen(showCommand);
  else
    EnterWindowMode(showCommand);
  display.Raise();
  return true;
}

// The platform qualifier is needed: without it the function would call itself.
bool IsConfirmInputHeld() { return platform::IsConfirmInputHeld(); }
