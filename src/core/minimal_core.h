// The least core that lets the shell run: it presents one blank frame of the game size and asks
// the quit question. The full engine core takes its place.
#pragma once

#include <cstdint>
#include <vector>

#include "core/gvxx_core.h"

class CMinimalCore final : public IGVXXCore {
 public:
  bool Init() override;
  void Release() override {}
  void Update() override;
  void Present(UDIB* surface) override;
  void PushButton(int) override {}
  void OnMouseMove(int, int) override {}
  void ConfirmQuit() override;
  void EndReplay() override {}
  void ShowDebugMonitor() override {}
  void FeedMonitorMessages() override {}
  bool SaveCommon() override { return false; }
  bool LoadCommon() override { return false; }
  bool SaveSlot(int) override { return false; }
  bool LoadSlot(int) override { return false; }

 private:
  std::vector<uint8_t> frame_;
  int width_ = 0, height_ = 0;
  bool presented_ = false;
};
