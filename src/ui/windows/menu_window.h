// IMenuWindow: what the game menu, the information window and the level meter share: two-frame
// icons placed relative to the window, button hover while visible, and one drawing call that
// every picture goes through (tests watch it).
#pragma once

#include <cstdint>

#include "graphics/dib.h"
#include "ui/windows/window_with_system_buttons.h"

class ConfigSection;

// A two-frame strip drawn at the window's position plus its own.
struct WindowIcon {
  UDIB picture;
  int32_t relX = 0, relY = 0;
};

class IMenuWindow : public IWindowWithSystemButtons {
 public:
  IMenuWindow() { hideFlags |= 1u; }
  void UpdateFrame(UDIB& frame, UDIB& back) override;

 protected:
  // The picture at (x, y) plus its own draw offset, with its own blend mode.
  virtual void DrawPicture(UDIB& target, const UDIB& picture, int32_t x, int32_t y);
  // Picture key and position key; the position is read only when the picture loaded.
  static void LoadIcon(const ConfigSection* section, const char16_t* pictureKey, const char16_t* positionKey,
                       WindowIcon& icon);
  static void PlaceIcon(WindowIcon& icon, int32_t x, int32_t y);
  // "base pos", both 0 when absent or incomplete.
  static void ReadBasePosition(const ConfigSection* section, int32_t& x, int32_t& y);
};
