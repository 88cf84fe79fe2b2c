// The geometry record and the installed main window, with the idle window that answers before
// the shell has made one.
#include "settings/game_window.h"

namespace {

class CIdleGameWindow final : public IGameWindow {
 public:
  void* NativeHandle() override { return platform::GetDisplay().NativeHandle(); }
  bool IsActive() override { return false; }
  const std::u16string& Title() override { return title_; }
  void SetWindowText(const std::u16string&) override {}
  void PresentFrame(const uint8_t*, int, int, int) override {}
  bool CursorToGame(GamePoint&) override { return false; }
  bool GameToCursor(const GamePoint&) override { return false; }
  void ToggleFullScreen() override {}

 private:
  std::u16string title_;
};

CIdleGameWindow idleWindow;
IGameWindow* installed = nullptr;

}  // namespace

GameGeometry& GetGameGeometry() {
  static GameGeometry geometry;
  return geometry;
}

IGameWindow& GetGameWindow() { return installed ? *installed : idleWindow; }

void SetGameWindow(IGameWindow* window) { installed = window; }
