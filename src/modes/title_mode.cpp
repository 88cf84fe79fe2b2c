// The title screen: loading its layout once, its first picture, the lit item under the cursor
// and its redraw around a system screen.
#include "modes/title_mode.h"

#include "diagnostics/log_file.h"
#include "graphics/image_loader.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"

namespace {

// Shows the title picture and lights the item under the cursor. The hit table's pixel value is the
// item id, and the id is also the index into "items", so one lookup leads from cursor to picture.
// Open must succeed first: it fills "items", whose being empty means not loaded, and Update then
// redraws just the items whose look changes.
constexpr float kMusicFadeSeconds = 0.5f;

struct ItemKey {
  int32_t id;
  const char16_t* key;
};
constexpr ItemKey kItemKeys[] = {{CTitleMode::kItemStart, u"start"},
                                 {CTitleMode::kItemLoad, u"load"},
                                 {CTitleMode::kItemConfig, u"config"},
                                 {CTitleMode::kItemQuit, u"quit"}};

// Goes by the table, so the unused ids 0 and 3 are refused although they have slots.
bool IsItemId(int32_t id) {
  for (const ItemKey& k : kItemKeys)
    if (k.id == id) return true;
  return false;
}

}  // namespace

bool CTitleMode::Open(UDIB& target) {
  const ConfigSection* section = GetConfiguration().FindSection(u"title phase");
  hovered = kNoItem;
  if (items.empty()) {
    if (!LoadImageByName(ConfigSection::GetString(section, u"base"), image)) return false;
    if (!LoadImageByName(ConfigSection::GetString(section, u"hit table"), hitTable)) {
      // "items" is still empty here, so the next Open loads both pictures again.
      image.Release();
      return false;
    }
    // A hit table that does not lie over the base would light items where they are not drawn:
    // then no item is offered.
    hitTableFits = hitTable.Is8Bit() && hitTable.Width() == image.Width() && hitTable.Height() == image.Height();
    if (!hitTableFits)
      GetLog().Print(kLogWarning, u"タイトル画面の当たり判定画像がベース画像と合いません。項目は選べません。\n");
    // Six slots let the highest id, 5, serve directly as an index.
    items.resize(kItemSlots);
    for (const ItemKey& k : kItemKeys) LoadImageFromConfig(section, k.key, items[static_cast<std::size_t>(k.id)]);
  }
  target.Blt(kBlendCopy, 0, 0, image, nullptr, 0);
  DrawItems(target);
  const char16_t* music = ConfigSection::GetString(section, u"bgm name");
  if (music && music[0] != 0) GetModeSound().PlayMusic(music, kMusicFadeSeconds, true);
  return true;
}

bool CTitleMode::Offers(int32_t item) const {
  // The id is checked before it is used as an index, since it may come straight from a hit table
  // pixel.
  if (!hitTableFits || !IsItemId(item) || items.size() != kItemSlots) return false;
  const UDIB& picture = items[static_cast<std::size_t>(item)];
  return picture.frameCount > 0 && picture.Width() > 0 && picture.Height() > 0;
}

const UDIB& CTitleMode::GetItem(int32_t item) const {
  static const UDIB none;
  if (item < 0 || static_cast<std::size_t>(item) >= items.size()) return none;
  return items[static_cast<std::size_t>(item)];
}

int32_t CTitleMode::ItemAt(int32_t px, int32_t py) const {
  if (!hitTableFits) return kNoItem;
  const int32_t value = hitTable.GetMaskValue(px, py);
  return Offers(value) ? value : kNoItem;
}

void CTitleMode::Update(UDIB& frame) {
  CSystemParameter& sp = GetSystemParameter();
  hovered = ItemAt(sp.mouseX, sp.mouseY);
  for (std::size_t i = 0; i < items.size(); ++i) {
    UDIB& item = items[i];
    const uint32_t wanted = static_cast<int32_t>(i) == hovered ? 1u : 0u;
    // A picture with one frame has no lit look (1 >= 1) and an empty one has none at all (0 >= 0);
    // both are passed over.
    if (wanted >= item.frameCount || wanted == item.frame) continue;
    item.SelectFrame(wanted);
    // The base under the item's cell, then the item in its new look.
    const ImageRect under{item.offsetX, item.offsetY, item.cellWidth, item.cellHeight};
    frame.Blt(kBlendCopy, under.x, under.y, image, &under, 0);
    frame.Blt(-1, 0, 0, item, nullptr, 0);
    // Reached only when the look changes, so the sound plays once on entering an item, not every
    // frame.
    if (wanted == 1) GetModeSound().PlaySystemSound(u"check");
    sp.frameChanged = 1;
  }
}

void CTitleMode::Draw(UDIB& target, bool full) {
  target.Blt(kBlendCopy, 0, 0, image, nullptr, 0);
  if (full) DrawItems(target);
}

void CTitleMode::DrawItems(UDIB& target) {
  for (UDIB& item : items) {
    // The lit item is reset too; the next Update finds it under the cursor and lights it again.
    if (item.frameCount > 0 && item.frame != 0) item.SelectFrame(0);
    target.Blt(-1, 0, 0, item, nullptr, 0);
  }
}
