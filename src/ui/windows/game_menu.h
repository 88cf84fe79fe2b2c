// The game menu ("game"), the information window ("info") and the level meter ("lvmt"). Their
// layouts and pictures are not built yet: they hold their buttons, hover them while visible and
// keep their saved state, and draw nothing.
#pragma once

#include "ui/windows/window_with_system_buttons.h"

class CGameMenu : public IWindowWithSystemButtons {
 public:
  CGameMenu() { hideFlags |= 1u; }
  bool LoadImage(const char16_t* name) override;
  void Draw(UDIB& destination, int32_t x, int32_t y) override;
  void UpdateFrame(UDIB& frame, UDIB& back) override;
};

class CInformationWindow : public CGameMenu {};

class CLevelMeterWindow : public CGameMenu {
 public:
  // The hide word, then the level and the meter's target.
  bool SaveState(SaveWriter& out) override;
  // Reads all three values first: a short block changes nothing.
  bool LoadState(SaveReader& in) override;

  int32_t level = 0;
  uint32_t meterTarget = 0;
};
