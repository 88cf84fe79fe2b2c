// A stand-in core for the shell's tests: it presents one blank frame of the game size on its
// first update and again on every paint, and asks the quit question, so that the start-up, the
// loop and the window procedure are tested without the engine core and its game files. It
// answers a fixed delay to the next frame (0 unless a test sets one).
#pragma once

#include <cstdint>
#include <vector>

#include "app/main_window.h"
#include "core/gvxx_core.h"
#include "platform/dialogs/dialogs.h"
#include "settings/system_parameter.h"

class CBlankCore final : public IGVXXCore {
 public:
  bool Init() override {
    CMainWindow& window = GetMainWindow();
    width_ = window.gameWidth > 0 ? window.gameWidth : 0;
    height_ = window.gameHeight > 0 ? window.gameHeight : 0;
    frame_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    return true;
  }
  void Release() override {}
  void Update() override {
    ++updates;
    if (!presented_) {
      Present(nullptr);
      presented_ = true;
    }
  }
  void Present(UDIB*) override {
    if (width_ > 0 && height_ > 0) GetMainWindow().PresentFrame(frame_.data(), width_, height_, width_ * 4);
  }
  void PushButton(int) override {}
  void OnMouseMove(int, int) override {}
  void ConfirmQuit() override {
    platform::BoxAnswer a = platform::GetDialogs().MessageBox(
        GetMainWindow().NativeHandle(), u"終了しますか？", GetSystemParameter().title,
        platform::BoxButtons::YesNo, platform::BoxIcon::Question);
    if (a == platform::BoxAnswer::Yes) GetMainWindow().Destroy();
  }
  void EndReplay() override {}
  void ShowDebugMonitor() override {}
  void FeedMonitorMessages() override {}
  bool SaveCommon() override { return false; }
  bool LoadCommon() override { return false; }
  bool SaveSlot(int) override { return false; }
  bool LoadSlot(int) override { return false; }
  uint32_t NextFrameDelay() override { return nextFrameDelay; }

  // What the loop's pacing tests set and read.
  uint32_t nextFrameDelay = 0;
  int updates = 0;

 private:
  std::vector<uint8_t> frame_;
  int width_ = 0, height_ = 0;
  bool presented_ = false;
};
