// A second client of the X server that acts as the player and looks at the screen: it finds
// windows by title, reads their pixels, warps the pointer and sends keys and clicks through the
// XTest extension (loaded when present), on the same road as a real device.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct XImageCopy {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, rows top-down
  uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class XDriver {
 public:
  XDriver() = default;
  ~XDriver();
  XDriver(const XDriver&) = delete;
  XDriver& operator=(const XDriver&) = delete;

  bool Open(const std::string& display);
  // Whether keys and buttons can be sent (the XTest library and extension are there).
  bool CanSendInput() const { return fakeKey_ != nullptr; }

  // The first mapped top-level window whose title is the text, or 0; waits up to the time-out.
  unsigned long WaitForWindow(const std::string& title, std::chrono::milliseconds timeout);
  // Waits until no mapped window has the title.
  bool WaitWindowGone(const std::string& title, std::chrono::milliseconds timeout);
  // Puts the window above the others, as a window manager keeps a modal box above its owner
  // (the test's server runs none).
  void Raise(unsigned long window);
  // Waits until the window has the keyboard focus.
  bool WaitForFocus(unsigned long window, std::chrono::milliseconds timeout);
  // What the screen shows of the window (the part on the screen).
  bool Capture(unsigned long window, XImageCopy& out);
  // The window's top-left corner on the root window.
  bool Origin(unsigned long window, int& x, int& y);

  // Moves the pointer to a point of the window: the server sends the motion as it does for a
  // program that warps the pointer, with no raw device motion.
  void Warp(unsigned long window, int x, int y);
  bool Pointer(int& rootX, int& rootY);
  // keysym names as X spells them ("Return", "KP_8", "Num_Lock").
  bool Tap(const char* keysym);
  bool Press(const char* keysym, bool down);
  // A press and its release sent together (a quick click or a tap).
  bool Click(int button = 1);
  void Sync();

 private:
  void* display_ = nullptr;
  void* xtst_ = nullptr;
  int (*fakeKey_)(void*, unsigned, int, unsigned long) = nullptr;
  int (*fakeButton_)(void*, unsigned, int, unsigned long) = nullptr;
};

}  // namespace e2e
