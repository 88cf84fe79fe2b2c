// The information window ("info"): a calendar of week, weekday, day number or special-day
// picture, and time of day, all read from two script variables named in its layout.
#pragma once

#include "ui/windows/menu_window.h"

class CInformationWindow : public IMenuWindow {
 public:
  // The "information window" layout; false only when "base" fails. The variables are looked up
  // here, once.
  bool LoadImage(const char16_t* name) override;
  void Draw(UDIB& target, int32_t x, int32_t y) override;
  void SetPosition(int32_t x, int32_t y) override;

  int32_t* dayVariable = nullptr;
  int32_t* timeVariable = nullptr;
  int32_t specialDayPeriod = 0;
  int32_t digitOffset = 0;
  UDIB weekNumber, weekDay, dayDigit, dayUnit, specialDay, timeZone;
  WindowIcon holdIcon;
};
