// The three windows over the game menu's base until their layouts are read.
#include "ui/windows/game_menu.h"

#include "script/save_stream.h"

bool CGameMenu::LoadImage(const char16_t*) {
  ClearHoveredButton();
  return true;
}

void CGameMenu::Draw(UDIB&, int32_t, int32_t) {}

void CGameMenu::UpdateFrame(UDIB& frame, UDIB& back) {
  if (IsVisible()) UpdateButtons(frame, back);
}

bool CLevelMeterWindow::SaveState(SaveWriter& out) {
  out.PutU32(hideFlags);
  out.PutI32(level);
  out.PutU32(meterTarget);
  return true;
}

bool CLevelMeterWindow::LoadState(SaveReader& in) {
  uint32_t flags = 0, meter = 0;
  int32_t newLevel = 0;
  if (!(in.GetU32(flags) && in.GetI32(newLevel) && in.GetU32(meter))) return false;
  hideFlags = flags;
  level = newLevel;
  meterTarget = meter;
  return true;
}
