// The menu windows' shared icon loading, placing and drawing.
#include "ui/windows/menu_window.h"

#include "graphics/image_loader.h"
#include "settings/configuration.h"

// A hidden window skips the hover test, so this call neither redraws its buttons nor reports one
// as hovered.
void IMenuWindow::UpdateFrame(UDIB& frame, UDIB& back) {
  if (IsVisible()) UpdateButtons(frame, back);
}

void IMenuWindow::DrawPicture(UDIB& target, const UDIB& picture, int32_t x, int32_t y) {
  target.Blt(-1, x, y, picture, nullptr, 0);
}

void IMenuWindow::LoadIcon(const ConfigSection* section, const char16_t* pictureKey, const char16_t* positionKey,
                           WindowIcon& icon) {
  const char16_t* name = ConfigSection::GetString(section, pictureKey);
  // A missing key, an empty name or a failed load leaves here, with the frame count, relX and relY
  // as they were.
  if (!name || !name[0] || !LoadImageByName(name, icon.picture)) return;
  icon.picture.SetFrameCount(2);
  int rx = 0, ry = 0;
  GetConfigIntPair(section, positionKey, rx, ry);
  icon.relX = rx;
  icon.relY = ry;
}

void IMenuWindow::PlaceIcon(WindowIcon& icon, int32_t x, int32_t y) {
  // Wrapping sums: positions come from the settings file.
  icon.picture.offsetX = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(icon.relX));
  // For y = 100 and relY = -30 the unsigned sum wraps round to 70; a signed overflow would be
  // undefined.
  icon.picture.offsetY = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(icon.relY));
}

void IMenuWindow::ReadBasePosition(const ConfigSection* section, int32_t& x, int32_t& y) {
  int px = 0, py = 0;
  // Half a pair is not used: when the read fails, both numbers go back to 0.
  if (!GetConfigIntPair(section, u"base pos", px, py)) px = py = 0;
  x = px;
  y = py;
}
