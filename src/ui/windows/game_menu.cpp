// The game menu's layout, icon placing and drawing.
#include "ui/windows/game_menu.h"

#include "graphics/image_loader.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"

// Loads the bar and its three indicator icons from the layout, then draws them in one pass.
// LoadImage reads the icons before it calls SetPosition, because that call places them along with
// the window. Draw picks the icons' frames afresh from the settings and the hold flag.
bool CGameMenu::LoadImage(const char16_t*) {
  const ConfigSection* section = GetConfiguration().FindSection(u"game menu");
  const char16_t* base = ConfigSection::GetString(section, u"base");
  // Without a base picture the load ends here, before the icons and the position are touched.
  if (!base || !LoadImageByName(base, image)) return false;
  LoadAutoHideSettings(section);
  LoadIcon(section, u"autoex icon", u"autoex pos", autoExIcon);
  LoadIcon(section, u"cut-in icon", u"cut-in pos", cutInIcon);
  LoadIcon(section, u"hold icon", u"hold pos", holdIcon);
  int32_t px = 0, py = 0;
  ReadBasePosition(section, px, py);
  SetPosition(px, py);
  ClearHoveredButton();
  return true;
}

void CGameMenu::SetPosition(int32_t px, int32_t py) {
  IWindow::SetPosition(px, py);
  for (WindowIcon* icon : {&autoExIcon, &cutInIcon, &holdIcon}) PlaceIcon(*icon, px, py);
}

void CGameMenu::Draw(UDIB& target, int32_t dx, int32_t dy) {
  if (!IsVisible()) return;
  const CSystemParameter& sp = GetSystemParameter();
  autoExIcon.picture.SelectFrame(sp.autoExMode);
  cutInIcon.picture.SelectFrame(sp.cutInEnabled);
  holdIcon.picture.SelectFrame(held);
  DrawPicture(target, image, dx, dy);
  DrawPicture(target, autoExIcon.picture, dx, dy);
  DrawPicture(target, cutInIcon.picture, dx, dy);
  DrawPicture(target, holdIcon.picture, dx, dy);
}
