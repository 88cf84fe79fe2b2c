// The system-screen base, the placeholder screens and the switcher the core keeps them in.
#include "ui/screens/system_screen.h"

#include <set>

#include "app/main_window.h"
#include "diagnostics/log_file.h"
#include "graphics/dib.h"
#include "graphics/image_loader.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"

// The old screen bits are cleared first because BeginOpen only adds bits: 1 left in place under a
// new 2 would read as 3. All three surfaces must have been set, or nothing opens.
bool ISystemScreen::Start(int32_t id) {
  GetPlayFlags().current &= ~kPlayScreenMask;
  if (backdrop && canvas && spareLayer) return Open(id, backdrop, canvas, spareLayer);
  return false;
}

// The section stays selected for LoadSprite and LoadStrip, so it has to be chosen before either is
// called.
const ConfigSection* ISystemScreen::SelectSection(const char16_t* name) {
  section = name ? GetConfiguration().FindSection(name) : nullptr;
  return section;
}

bool ISystemScreen::LoadSprite(const char16_t* key, UDIB& surface) {
  return LoadImageFromConfig(section, key, surface);
}

bool ISystemScreen::LoadStrip(const char16_t* key, UDIB& surface, uint32_t framesShown) {
  if (!LoadSprite(key, surface)) return false;
  // A strip with too few frames is dropped whole, so a later SelectFrame cannot ask for one it
  // lacks: 2 frames where 3 are shown leaves the surface released.
  if (surface.frameCount >= framesShown && surface.cellHeight > 0) return true;
  surface.Release();
  return false;
}

void ISystemScreen::BeginOpen(int32_t id, UDIB* backdropSurface, UDIB* canvasSurface, UDIB* spare) {
  backdrop = backdropSurface;
  canvas = canvasSurface;
  spareLayer = spare;
  selectedId = kActionNone;
  GetPlayFlags().current |= static_cast<uint32_t>(id) & kPlayScreenMask;
}

int HitTableValueAtCursor(const UDIB& hitTable) {
  const CSystemParameter& sp = GetSystemParameter();
  // GetMaskValue checks the point against the picture and the index against its real bytes.
  return hitTable.GetMaskValue(sp.mouseX, sp.mouseY);
}

bool UPlaceholderScreen::Open(int32_t id, UDIB* backdropSurface, UDIB* canvasSurface, UDIB* spare) {
  BeginOpen(id, backdropSurface, canvasSurface, spare);
  return true;
}

// An id below kActionToSave is used up here and reset; a higher one stays in selectedId.
bool UPlaceholderScreen::Act() {
  if (selectedId < 0) return false;
  if (selectedId < kActionToSave) selectedId = kActionNone;
  return true;
}

bool HasPage(const ISystemScreen* screen) {
  return screen && dynamic_cast<const UPlaceholderScreen*>(screen) == nullptr;
}

// The first screen under an id stays. After false the caller still owns the screen, since
// DeleteAll frees only what the map holds.
bool CSystemScreenSwitcher::Register(int32_t id, ISystemScreen* screen) {
  if (!screen || screenMap.count(id)) return false;
  screenMap.emplace(id, screen);
  return true;
}

ISystemScreen* CSystemScreenSwitcher::Find(int32_t id) const {
  auto it = screenMap.find(id);
  return it == screenMap.end() ? nullptr : it->second;
}

// False also covers the case where the previous screen was opened again; true means only that the
// requested one is open.
bool CSystemScreenSwitcher::Switch(int32_t id) {
  const uint32_t open = OpenScreenId(GetPlayFlags().current);
  if (static_cast<uint32_t>(id) == open) return false;
  ISystemScreen* next = Find(id);
  if (!HasPage(next)) {
    GetLog().ErrorBox(GetMainWindow().NativeHandle(), GetSystemParameter().title.c_str(),
                      u"要求された画面は実装されていません：%d", id);
    return false;
  }
  ISystemScreen* previous = current;
  // Start needs these surfaces. With no previous screen, the next one must already have its own.
  if (previous) {
    next->SetBackdrop(previous->GetBackdrop());
    next->SetCanvas(previous->GetCanvas());
    next->SetSpareLayer(previous->GetSpareLayer());
  }
  current = next;
  if (current->Start(id)) return true;
  // The player stays on the screen the switch came from, drawn again over the same backdrop.
  GetLog().Print(kLogWarning, u"CSystemScreenSwitcher::Switch : 画面を開けませんでした : %d\n", id);
  current = previous;
  // The failed screen may have set its bits already. The id in open was read before Start cleared
  // the flags, so it still names the screen to go back to.
  GetPlayFlags().current &= ~kPlayScreenMask;
  if (!previous || !previous->Start(static_cast<int32_t>(open))) Close();
  return false;
}

// Only forgets the screen; it stays registered and can be opened again.
void CSystemScreenSwitcher::Close() {
  current = nullptr;
  GetPlayFlags().current &= ~kPlayScreenMask;
}

bool CSystemScreenSwitcher::Update(UDIB& frame) { return current ? current->Update(frame) : false; }

void CSystemScreenSwitcher::DeleteAll() {
  std::set<ISystemScreen*> deleted;
  // One screen may stand under several ids, so the set makes sure it is deleted once.
  for (auto& [id, screen] : screenMap)
    if (deleted.insert(screen).second) delete screen;
  screenMap.clear();
  current = nullptr;
}
