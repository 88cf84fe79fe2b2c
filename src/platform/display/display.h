// The display service: the one main window, its window and full-screen forms, display-mode
// changes, presenting 32-bit B,G,R,A bottom-up frames, and the cursor. SDL2 draws for real;
// the headless backend records what would have been shown.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct Size {
  int width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

// A frame as the engine keeps it: rows bottom-up, 4 bytes a pixel in the order B, G, R, A.
struct FrameView {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes from one stored row to the next
};

class IDisplay {
 public:
  virtual ~IDisplay() = default;
  // Creates the main window hidden, with a client area of the given size. False when no
  // window can be made (no display, or one exists already).
  virtual bool CreateWindow(const std::u16string& title, int clientWidth, int clientHeight) = 0;
  virtual void DestroyWindow() = 0;
  virtual bool HasWindow() = 0;
  // What message boxes take as their owner (null without a window).
  virtual void* NativeHandle() = 0;
  virtual void SetTitle(const std::u16string& title) = 0;

  // The current display resolution and the part of it that windows may use.
  virtual Size GetScreenSize() = 0;
  virtual Rect GetWorkArea() = 0;

  // A decorated window whose client area is at the given screen rectangle.
  virtual void ShowWindowed(const Rect& client) = 0;
  // A borderless window covering the given screen rectangle (the whole display, or the game
  // size after a display-mode change).
  virtual void ShowFullScreen(const Rect& area) = 0;

  // Exclusive display-mode changes. Both post the display-change message with the new size.
  // Whether the display can be switched to a mode of this size (the video driver changes modes
  // and the display has such a mode).
  virtual bool CanChangeDisplayMode(int width, int height) = 0;
  virtual bool ChangeDisplayMode(int width, int height) = 0;
  virtual bool RestoreDisplayMode() = 0;

  // The client rectangle in client coordinates (x and y are 0).
  virtual bool GetClientRect(Rect& out) = 0;
  // Draws the whole frame into dst (client coordinates), nearest-neighbour stretched; the rest
  // of the client area is black.
  virtual void Present(const FrameView& frame, const Rect& dst) = 0;

  // The cursor in client coordinates.
  virtual bool GetCursorPos(int& x, int& y) = 0;
  virtual bool WarpCursor(int x, int y) = 0;
  virtual void ShowCursor(bool visible) = 0;
  // Brings the window to the front and gives it the focus.
  virtual void Raise() = 0;
};

IDisplay& GetDisplay();
// Installs a display backend (nullptr puts the real one back). The caller keeps ownership.
void SetDisplay(IDisplay* display);

}  // namespace platform
