// CMainWindow: the one top-level window and the state of the display (game size, screen mode,
// full screen, activity), presenting frames letterboxed and converting the cursor between
// window and game pixels; with the start-up creation of the window and the core.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/frame_scaler.h"
#include "platform/display/display.h"
#include "settings/game_window.h"

// How full screen is made.
enum ScreenMode : int {
  kScreenModeChange = 0,    // the display resolution is changed to the game size
  kScreenModeDesktop = 1,   // desktop resolution, letterboxed
  kScreenModeBilinear = 2,  // as 1, the frame scaled bilinearly first
};

// The show commands the start-up and the switches pass on.
enum ShowCommand : int {
  kShowNormal = 1,
  kShow = 5,
  kShowRestore = 9,
};

// The engine below the shell reaches it as its IGameWindow (installed from Create to Destroy).
class CMainWindow : public IGameWindow {
 public:
  // Chooses the frame scaler's kernel from the processor.
  CMainWindow();
  ~CMainWindow() override;
  CMainWindow(const CMainWindow&) = delete;
  CMainWindow& operator=(const CMainWindow&) = delete;

  // -1: the name could not be made; 1: another copy runs (it has been asked to come forward);
  // 0: this is the only copy. Stores the id as the class name.
  int CheckSingleInstance(const std::u16string& appId);
  // False when the class name is empty.
  bool RegisterClass();
  // Null result (false) when the class name is empty or the window exists already.
  bool Create(const std::u16string& windowTitle, int width, int height, int showCommand);
  // Destroys the window: the procedure handles the destruction first (releasing the core).
  void Destroy();
  bool HasWindow();
  void* NativeHandle() override;

  // The outer size of the window in window mode (the client size here: the window manager
  // draws the frame outside it).
  bool GetWindowSize(int& width, int& height) const;
  bool ChangeDisplayMode(bool toFullScreen);
  bool GetPresentRect(int& x, int& y, int& width, int& height);
  // A 32-bit B, G, R, A bottom-up frame of width x height pixels, rows stride bytes apart.
  void PresentFrame(const uint8_t* pixels, int width, int height, int stride) override;
  bool CursorToGame(GamePoint& out) override;
  // A point of the client area in game pixels, through the letterbox as CursorToGame.
  bool ClientToGame(int clientX, int clientY, GamePoint& out);
  bool GameToCursor(const GamePoint& point) override;
  void SetWindowText(const std::u16string& text) override;
  bool IsActive() override { return active != 0; }
  const std::u16string& Title() override { return title; }
  // Sends the window its full-screen toggle message.
  void ToggleFullScreen() override;

  // Where the window was last placed (screen coordinates), for the log lines.
  const platform::Rect& WindowRect() const { return windowRect_; }
  void PlaceWindowed(const platform::Rect& r);
  void PlaceFullScreen(const platform::Rect& r);

  std::u16string className;
  std::u16string title;
  CFrameScaler frameScaler;  // screen mode 2
  int screenMode = 0;
  uint8_t fullScreenActive = 0;
  uint8_t active = 0;
  // The game size lives in the geometry record that the engine below reads.
  int& gameWidth = GetGameGeometry().gameWidth;
  int& gameHeight = GetGameGeometry().gameHeight;
  float scale = 1.0f;
  bool registered = false;
  bool anotherCopyRuns = false;

 private:
  platform::Rect windowRect_;
};

CMainWindow& GetMainWindow();

// Creates the window and the core, initialises the core and enters full screen or window mode.
bool CreateMainWindow(int showCommand);
void CenteringWindow(int showCommand);
void ToFullScreenMode(int showCommand);
// Screen mode 0: 0 when the resolution changed, -1 when it failed; other modes: 0.
int ChangeDisplayResolution(bool toFullScreen);
int EnterFullScreen(int showCommand);
int EnterWindowMode(int showCommand);
// The primary mouse button (the right one when the buttons are swapped), Space or Enter held.
bool IsConfirmInputHeld();
