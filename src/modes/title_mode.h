// CTitleMode, the title screen: a full-screen base picture, four item pictures (start, load,
// config, quit) lit under the cursor through an 8-bit hit table, and the title music, laid out
// by section "title phase".
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/dib.h"
#include "modes/extra_system_mode.h"

class CTitleMode : public IExtraSystemMode {
 public:
  // The item ids, which are also the hit table's values; 0 and 3 name no item.
  static constexpr int32_t kItemStart = 1;
  static constexpr int32_t kItemLoad = 2;
  static constexpr int32_t kItemConfig = 4;
  static constexpr int32_t kItemQuit = 5;
  static constexpr int32_t kItemSlots = 6;

  using IExtraSystemMode::Draw;
  using IExtraSystemMode::Update;

  // Loads "base" and "hit table" the first time (false when either is missing; the next open
  // tries again), draws the base and every item in its normal look into the target and starts
  // "bgm name", looping, faded in over half a second.
  bool Open(UDIB& target) override;
  // Lights the item under the cursor and puts the one it left back, over the base.
  void Update(UDIB& frame) override;
  void Draw(UDIB& target, bool full) override;

  // Whether an item is offered: its picture loaded, and a hit table of the base's size to find
  // it in.
  bool Offers(int32_t item) const;
  // The item's picture; an empty surface for an id without one.
  const UDIB& GetItem(int32_t item) const;
  bool IsLoaded() const { return !items.empty(); }

 private:
  // The offered item under the game pixel, or -1.
  int32_t ItemAt(int32_t px, int32_t py) const;
  // Every item back in its normal look, drawn into the target.
  void DrawItems(UDIB& target);

  UDIB hitTable;
  bool hitTableFits = false;
  // Empty until the first successful open, then one surface per id (0 and 3 stay empty).
  std::vector<UDIB> items;
};
