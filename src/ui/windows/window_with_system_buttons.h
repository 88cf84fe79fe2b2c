// IWindowWithSystemButtons: a window with system buttons on it, a hold ("pin") flag kept in the
// common data, and the auto-hide rule that hides an unpinned window while the cursor is away.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/windows/system_button.h"
#include "ui/windows/window.h"

class ConfigSection;

class IWindowWithSystemButtons : public IWindow {
 public:
  // The auto-hide rule, once per frame.
  void Update(bool* changed) override;
  // When the auto-hide rule next acts.
  void AddFrameDue(platform::FrameDue& due) override;
  bool IsVisible() const override { return hideFlags == 0 && autoHidden == 0; }

  // The window's own per-frame work: typing, animations, button hover.
  virtual void UpdateFrame(UDIB& frame, UDIB& back) = 0;
  // When UpdateFrame next has work to do by time: the buttons' forced states by default.
  virtual void AddFrameWorkDue(platform::FrameDue& due);
  // The window does not own the button (the core's registry does); null is ignored.
  virtual void AddSystemButton(CSystemButton* button);
  // One byte: the hold flag.
  virtual bool SaveHoldState(SaveWriter& out);
  // A short read changes nothing and answers false.
  virtual bool LoadHoldState(SaveReader& in);
  virtual void ClearHoveredButton() { hoveredButtonId = -1; }
  // Finds the button under the cursor afresh; a later button wins where two overlap.
  virtual void UpdateButtons(UDIB& frame, UDIB& back);
  virtual void DrawButtons(UDIB& target, int32_t x, int32_t y);
  virtual int32_t GetHoveredButton() const { return IsVisible() ? hoveredButtonId : -1; }
  virtual void SetHold(bool hold) { held = hold ? 1 : 0; }
  virtual bool IsHeld() const { return held != 0; }
  // Keys "auto hide" (ms) and "show area" (x, y, width, height) of the layout section.
  virtual bool LoadAutoHideSettings(const ConfigSection* section);

  const std::vector<CSystemButton*>& Buttons() const { return buttons; }

  uint8_t autoHidden = 0;
  uint8_t held = 1;
  uint32_t lastShownTime = 0;
  uint32_t autoHideDelay = 0;
  int32_t showLeft = 0, showTop = 0, showRight = 0, showBottom = 0;
  int32_t hoveredButtonId = -1;

 protected:
  std::vector<CSystemButton*> buttons;
};
