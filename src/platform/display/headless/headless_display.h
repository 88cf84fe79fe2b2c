// A display without a screen, for tests: it keeps the window's state, counts the presented
// frames and keeps the last few of them (turned top-down), records every title, reports a screen
// size that a test chooses, and posts the display-change message after a mode change as the
// real backend does. Only the last frames are kept so that a long run does not grow without end.
#pragma once

#include <cstring>
#include <vector>

#include "platform/display/display.h"
#include "platform/events/events.h"
#include "platform/events/queue/event_queue.h"
#include "platform/keystate/scripted/scripted_key_state.h"

namespace platform {

class HeadlessDisplay final : public IDisplay {
 public:
  enum class Form { kHidden, kWindowed, kFullScreen };

  struct Frame {
    int width = 0, height = 0;
    Rect dst;
    std::vector<uint8_t> pixels;  // top-down rows of width * 4 bytes, B, G, R, A
    // The pixel at x, y counted from the top left, as 0xAARRGGBB.
    uint32_t At(int x, int y) const {
      const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      return static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
  };

  bool CreateWindow(const std::u16string& title, int clientWidth, int clientHeight) override {
    if (hasWindow || failCreate) return false;
    hasWindow = true;
    form = Form::kHidden;
    client = {0, 0, clientWidth, clientHeight};
    titles.push_back(title);
    return true;
  }
  void DestroyWindow() override {
    hasWindow = false;
    form = Form::kHidden;
  }
  bool HasWindow() override { return hasWindow; }
  // A token that tells boxes owned by the window from boxes without an owner; it is no SDL
  // window, so it goes with the recording dialogs only.
  void* NativeHandle() override { return hasWindow ? this : nullptr; }
  void SetTitle(const std::u16string& title) override { titles.push_back(title); }

  Size GetScreenSize() override { return modeChanged ? changedSize : screen; }
  Rect GetWorkArea() override {
    Size s = GetScreenSize();
    return {0, 0, s.width, s.height};
  }
  void ShowWindowed(const Rect& r) override {
    form = Form::kWindowed;
    windowPos = r;
    client = {0, 0, r.width, r.height};
  }
  void ShowFullScreen(const Rect& area) override {
    form = Form::kFullScreen;
    windowPos = area;
    client = {0, 0, area.width, area.height};
  }
  bool CanChangeDisplayMode(int width, int height) override {
    if (!modeChangeSupported) return false;
    if (displayModes.empty()) return true;
    for (const Size& m : displayModes)
      if (m == Size{width, height}) return true;
    return false;
  }
  bool ChangeDisplayMode(int width, int height) override {
    if (!modeChangeSupported || failModeChange) return false;
    bool differs = GetScreenSize() != Size{width, height};
    modeChanged = true;
    changedSize = {width, height};
    if (differs) GetEvents().Post(Event::DisplayChange(width, height));
    return true;
  }
  bool RestoreDisplayMode() override {
    if (!modeChanged) return true;
    modeChanged = false;
    if (changedSize != screen) GetEvents().Post(Event::DisplayChange(screen.width, screen.height));
    return true;
  }
  bool GetClientRect(Rect& out) override {
    if (!hasWindow) return false;
    out = client;
    return true;
  }
  void Present(const FrameView& f, const Rect& dst) override {
    ++presentCount;
    if (frames.size() >= kKeptFrames) frames.erase(frames.begin());
    Frame rec;
    rec.width = f.width;
    rec.height = f.height;
    rec.dst = dst;
    rec.pixels.resize(static_cast<size_t>(f.width) * f.height * 4);
    for (int y = 0; y < f.height; ++y) {
      const uint8_t* src = f.pixels + static_cast<ptrdiff_t>(f.height - 1 - y) * f.stride;
      std::memcpy(&rec.pixels[static_cast<size_t>(y) * f.width * 4], src, static_cast<size_t>(f.width) * 4);
    }
    frames.push_back(std::move(rec));
  }
  // The n-th frame presented (from 0), or null when it is no longer kept.
  const Frame* Presented(std::size_t n) const {
    const std::size_t first = presentCount - frames.size();
    return n >= first && n < presentCount ? &frames[n - first] : nullptr;
  }
  bool GetCursorPos(int& x, int& y) override {
    if (!hasWindow) return false;
    x = cursorX;
    y = cursorY;
    return true;
  }
  bool WarpCursor(int x, int y) override {
    if (!hasWindow) return false;
    cursorX = x;
    cursorY = y;
    return true;
  }
  void ShowCursor(bool visible) override { cursorVisible = visible; }
  void Raise() override { ++raised; }

  // What a test sets.
  Size screen{1920, 1080};
  bool modeChangeSupported = true;
  bool failModeChange = false;
  std::vector<Size> displayModes;  // the display's modes; empty: every size
  bool failCreate = false;
  int cursorX = 0, cursorY = 0;

  // What a test reads.
  bool hasWindow = false;
  Form form = Form::kHidden;
  Rect windowPos;
  Rect client;
  bool modeChanged = false;
  Size changedSize;
  bool cursorVisible = true;
  int raised = 0;
  std::vector<std::u16string> titles;
  static constexpr std::size_t kKeptFrames = 8;
  std::vector<Frame> frames;     // the last kKeptFrames presented, oldest first
  std::size_t presentCount = 0;  // every frame presented
};

// Installs the headless display, a scripted event queue and a scripted key state for the life
// of the object.
class ScopedHeadless {
 public:
  ScopedHeadless() {
    SetDisplay(&display);
    SetEvents(&events);
    SetKeyState(&keys);
  }
  ~ScopedHeadless() {
    SetDisplay(nullptr);
    SetEvents(nullptr);
    SetKeyState(nullptr);
  }
  HeadlessDisplay display;
  EventQueue events;
  ScriptedKeyState keys;
};

}  // namespace platform
