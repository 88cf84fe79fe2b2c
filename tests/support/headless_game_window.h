// A game window for the tests below the shell: a window of the game size on the display backend
// in force (the headless one in tests), frames presented one to one and the cursor in client
// pixels, as the main window does with a window of the game size. Header-only: it uses only the
// display service and the game window record, which every level above them may see.
#pragma once

#include <string>

#include "platform/display/display.h"
#include "settings/game_window.h"

namespace testing_support {

class HeadlessGameWindow : public IGameWindow {
 public:
  ~HeadlessGameWindow() override { Close(); }

  // Makes the window at the top left of the screen, takes its size as the game size and
  // installs it.
  bool Open(const std::u16string& title, int width, int height) {
    platform::IDisplay& display = platform::GetDisplay();
    if (!display.CreateWindow(title, width, height)) return false;
    open_ = true;
    title_ = title;
    GetGameGeometry().gameWidth = width;
    GetGameGeometry().gameHeight = height;
    display.ShowWindowed({0, 0, width, height});
    SetGameWindow(this);
    return true;
  }
  // Installs the window without making one on the display: what a test needs when only the title
  // (message-box captions) is read.
  void Install(const std::u16string& title) {
    title_ = title;
    SetGameWindow(this);
  }
  void Close() {
    if (&GetGameWindow() == this) SetGameWindow(nullptr);
    if (open_) platform::GetDisplay().DestroyWindow();
    open_ = false;
    active = false;
  }

  void* NativeHandle() override { return platform::GetDisplay().NativeHandle(); }
  bool IsActive() override { return active; }
  const std::u16string& Title() override { return title_; }
  void SetWindowText(const std::u16string& text) override { platform::GetDisplay().SetTitle(text); }
  void PresentFrame(const uint8_t* pixels, int width, int height, int stride) override {
    if (!open_ || !pixels || width <= 0 || height <= 0) return;
    const GameGeometry& g = GetGameGeometry();
    platform::GetDisplay().Present({pixels, width, height, stride}, {0, 0, g.gameWidth, g.gameHeight});
  }
  bool CursorToGame(GamePoint& out) override {
    int x = 0, y = 0;
    if (!open_ || !platform::GetDisplay().GetCursorPos(x, y)) return false;
    out = {x, y};
    return true;
  }
  bool GameToCursor(const GamePoint& point) override {
    return open_ && platform::GetDisplay().WarpCursor(point.x, point.y);
  }
  void ToggleFullScreen() override { ++fullScreenToggles; }

  bool active = false;
  int fullScreenToggles = 0;

 private:
  bool open_ = false;
  std::u16string title_;
};

}  // namespace testing_support
