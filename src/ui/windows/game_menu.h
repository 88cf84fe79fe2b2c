// The game menu ("game"): a bar with system buttons and three indicator icons, auto-ex mode,
// cut-in and the window's own hold flag.
#pragma once

#include "ui/windows/menu_window.h"

class CGameMenu : public IMenuWindow {
 public:
  // The "game menu" layout; false only when "base" fails.
  bool LoadImage(const char16_t* name) override;
  void Draw(UDIB& target, int32_t x, int32_t y) override;
  void SetPosition(int32_t x, int32_t y) override;

  WindowIcon autoExIcon, cutInIcon, holdIcon;
};
