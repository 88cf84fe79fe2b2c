// CMessageWindow: the text window of the story ("mesg"). It types the speaker's name and the
// message over the window picture and never auto-hides.
#pragma once

#include "ui/windows/window_with_system_buttons.h"

class CMessageWindow : public IWindowWithSystemButtons {
 public:
  CMessageWindow() { hideFlags |= 1u; }
  bool LoadImage(const char16_t* name) override;
  void Draw(UDIB& destination, int32_t x, int32_t y) override;
  void UpdateFrame(UDIB& frame, UDIB& back) override;
  // Its byte keeps its place in the hold block, but the window stays pinned whatever was read:
  // no hold button exists for it, so a 0 from a damaged file would hide the story for good.
  bool LoadHoldState(SaveReader& in) override;
};
