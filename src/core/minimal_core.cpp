// The stand-in core: a zeroed frame surface, presented once and again on every paint.
#include "core/minimal_core.h"

#include <new>

#include "app/main_window.h"
#include "platform/dialogs/dialogs.h"
#include "settings/system_parameter.h"

// Keeps one blank frame of the game's size on the window and asks before quitting; Init must run
// before Update because it sizes the buffer that Present sends, whatever surface Present is given.
IGVXXCore* CreateGVXXCore() { return new (std::nothrow) CMinimalCore; }

bool CMinimalCore::Init() {
  CMainWindow& window = GetMainWindow();
  width_ = window.gameWidth > 0 ? window.gameWidth : 0;
  height_ = window.gameHeight > 0 ? window.gameHeight : 0;
  // Four bytes a pixel, multiplied as size_t so that large sides do not overflow int. A zero side
  // leaves the buffer empty.
  frame_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  return true;
}

void CMinimalCore::Update() {
  if (!presented_) {
    Present(nullptr);
    presented_ = true;
  }
}

void CMinimalCore::Present(UDIB*) {
  if (width_ > 0 && height_ > 0) GetMainWindow().PresentFrame(frame_.data(), width_, height_, width_ * 4);
}

void CMinimalCore::ConfirmQuit() {
  platform::BoxAnswer a = platform::GetDialogs().MessageBox(
      GetMainWindow().NativeHandle(), u"終了しますか？", GetSystemParameter().title,
      platform::BoxButtons::YesNo, platform::BoxIcon::Question);
  if (a == platform::BoxAnswer::Yes) GetMainWindow().Destroy();
}
