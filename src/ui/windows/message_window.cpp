// The message window.
#include "ui/windows/message_window.h"

#include "script/save_stream.h"

bool CMessageWindow::LoadImage(const char16_t*) {
  ClearHoveredButton();
  return true;
}

void CMessageWindow::Draw(UDIB&, int32_t, int32_t) {}

void CMessageWindow::UpdateFrame(UDIB& frame, UDIB& back) {
  if (IsVisible()) UpdateButtons(frame, back);
}

bool CMessageWindow::LoadHoldState(SaveReader& in) {
  uint8_t byte = 0;
  if (!in.GetU8(byte)) return false;
  held = 1;
  autoHidden = 0;
  return true;
}
