// The main window as the engine below the shell sees it: the geometry record the window keeps
// (the game size, where the frame lands in the client area) and the few things the core and the
// screens ask of it. The shell's main window implements IGameWindow and installs itself when it
// is created; until then, and in tests that install none, an idle window answers.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display/display.h"

// A point in game pixels.
struct GamePoint {
  int x = 0, y = 0;
};

// Set by the main window: the game size it was made for, and the letterbox its last frame was
// presented into (client coordinates).
struct GameGeometry {
  int gameWidth = 0, gameHeight = 0;
  platform::Rect present;
};

GameGeometry& GetGameGeometry();

class IGameWindow {
 public:
  virtual ~IGameWindow() = default;
  // What message boxes take as their owner (null without a window).
  virtual void* NativeHandle() = 0;
  // The window has the focus: keys and the cursor reach the game.
  virtual bool IsActive() = 0;
  virtual const std::u16string& Title() = 0;
  virtual void SetWindowText(const std::u16string& text) = 0;
  // A 32-bit B, G, R, A bottom-up frame of width x height pixels, rows stride bytes apart.
  virtual void PresentFrame(const uint8_t* pixels, int width, int height, int stride) = 0;
  // The cursor in game pixels, and the cursor put on a game pixel; false without a window.
  virtual bool CursorToGame(GamePoint& out) = 0;
  virtual bool GameToCursor(const GamePoint& point) = 0;
  // Asks the window to switch between window and full screen.
  virtual void ToggleFullScreen() = 0;
};

// The installed window, or the idle one (no focus, no cursor, frames go nowhere).
IGameWindow& GetGameWindow();
// Installs a window (nullptr puts the idle one back). The caller keeps ownership.
void SetGameWindow(IGameWindow* window);
