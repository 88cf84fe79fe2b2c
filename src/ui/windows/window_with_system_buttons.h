// The base of the in-game windows as the core drives them: shown or hidden by the game, the
// per-frame step, drawing of the body and of the buttons, the button under the cursor. The
// windows do not draw yet; their layouts, auto-hide and buttons come with the window classes.
#pragma once

#include <cstdint>

class UDIB;

class IWindowWithSystemButtons {
 public:
  virtual ~IWindowWithSystemButtons() = default;

  // Reads the window's own layout section; a failed layout still leaves the window usable.
  virtual bool LoadImage(const char16_t* /*name*/) { return true; }
  // The auto-hide rule; sets redraw when the window appeared or vanished.
  virtual void Update(bool& /*redraw*/) {}
  virtual void UpdateFrame(UDIB& /*frame*/, UDIB& /*back*/) {}
  virtual void UpdateButtons(UDIB& /*frame*/, UDIB& /*back*/) {}
  virtual void Draw(UDIB& /*target*/, int32_t /*x*/, int32_t /*y*/) {}
  virtual void DrawButtons(UDIB& /*target*/, int32_t /*x*/, int32_t /*y*/) {}

  virtual bool IsVisible() const { return hideFlags == 0 && autoHidden == 0; }
  virtual void SetShown(bool shown) { hideFlags = shown ? hideFlags & ~1u : hideFlags | 1u; }
  virtual int32_t GetHoveredButton() const { return IsVisible() ? hoveredButtonId : -1; }
  virtual void SetHold(bool hold) { held = hold ? 1 : 0; }
  virtual bool IsHeld() const { return held != 0; }

  // The four windows of the window manager start hidden by the game.
  uint32_t hideFlags = 1;
  uint8_t autoHidden = 0;
  uint8_t held = 1;
  int32_t hoveredButtonId = -1;
};
