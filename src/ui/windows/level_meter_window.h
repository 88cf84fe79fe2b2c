// The level meter ("lvmt"): a meter strip that climbs one frame every 50 ms toward the target
// the script sets and drops to it at once, and a level strip that follows at half its frame.
#pragma once

#include "ui/windows/menu_window.h"

class CLevelMeterWindow : public IMenuWindow {
 public:
  // The "levelmeter window" layout; false only when "base" fails.
  bool LoadImage(const char16_t* name) override;
  // The auto-hide rule, then one step of the meter.
  void Update(bool* changed) override;
  void AddFrameDue(platform::FrameDue& due) override;
  void Draw(UDIB& target, int32_t x, int32_t y) override;
  void SetPosition(int32_t x, int32_t y) override;
  // The hide word, then the level and the meter's target.
  bool SaveState(SaveWriter& out) override;
  // Reads all three values first (a short block changes nothing), then shows them at once.
  bool LoadState(SaveReader& in) override;

  virtual void SetLevel(int32_t newLevel, uint32_t meter);
  // Both values 0 and both strips at frame 0 at once.
  virtual void ResetLevel();

  UDIB levelSprite, meterSprite;
  uint32_t lastStepTime = 0;
  int32_t level = 0;
  uint32_t meterTarget = 0;
  WindowIcon holdIcon;

 private:
  // Selects the frame; a changed strip adds its bounds to the dirty rectangle.
  static void ShowFrame(UDIB& sprite, uint32_t frame);
};
