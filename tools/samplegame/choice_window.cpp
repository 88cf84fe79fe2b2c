// The sample game's choice window: a two-frame item strip with its "_hit" mask and section
// "select window", so that the story's choice is shown centred above the message window.
#include <cstdint>
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "tools/samplegame/sample_game.h"

namespace {

constexpr int kItemWidth = 400, kItemHeight = 40;

// Frame 0 (top) a new choice in blue, frame 1 a choice taken before in grey; each with a light
// one-pixel border, so that the two show apart in a screenshot.
std::vector<uint8_t> ItemStrip() {
  const uint32_t fill[2] = {0xE0203870u, 0xE0484850u};
  const uint32_t border[2] = {0xFF90B0F0u, 0xFFA0A0A0u};
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(kItemWidth) * kItemHeight * 2);
  for (int y = kItemHeight * 2 - 1; y >= 0; --y) {
    const int frame = y / kItemHeight, inY = y % kItemHeight;
    for (int x = 0; x < kItemWidth; ++x) {
      const bool edge = x == 0 || x == kItemWidth - 1 || inY == 0 || inY == kItemHeight - 1;
      pixels.push_back(edge ? border[frame] : fill[frame]);
    }
  }
  return testing_support::MakeBmp32(kItemWidth, kItemHeight * 2, pixels);
}

// Hit everywhere but on the border.
std::vector<uint8_t> ItemMask() {
  std::vector<uint8_t> indexes;
  indexes.reserve(static_cast<std::size_t>(kItemWidth) * kItemHeight);
  for (int y = kItemHeight - 1; y >= 0; --y)
    for (int x = 0; x < kItemWidth; ++x)
      indexes.push_back(x == 0 || x == kItemWidth - 1 || y == 0 || y == kItemHeight - 1 ? 0 : 1);
  return testing_support::MakeBmp8(kItemWidth, kItemHeight, indexes, {0x000000, 0xFFFFFF});
}

}  // namespace

bool AddChoiceWindow(SampleGame& game) {
  auto& section = game.config.Section(u"select window");
  section.Key(u"vertical datum line", u"240");
  section.Key(u"design0 item", u"sel_item");
  section.Key(u"design0 interval", u"12");
  section.Key(u"design0 interval width", u"0");
  section.Key(u"design0 text pos", u"20, 12");
  section.Key(u"design0 alignment", u"0");
  // The texts are tinted with these colours, alpha byte included: without it they do not show.
  section.Key(u"design0 default color", u"0xFFFFFFFF");
  section.Key(u"design0 already color", u"0xFFA0A0A0");
  section.Key(u"design0 select color", u"0xFF40D0FF");
  return game.WriteFile("graphics/system/sel_item.bmp", ItemStrip()) &&
         game.WriteFile("graphics/system/sel_item_hit.bmp", ItemMask());
}
