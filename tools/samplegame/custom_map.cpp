// The sample game's custom map: two button layers for the way home, the forest and the lake,
// each a two-frame picture (frame 0 normal, frame 1 lit) with a light border and a hit mask set
// inside the border, their values in section "button object", and section "custom map phase"
// that writes the hovered one's value into "#spot".
#include <cstdint>
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "tools/samplegame/sample_game.h"

namespace {

constexpr int kW = kSampleSpotWidth, kH = kSampleSpotHeight;

std::string Narrow(const char16_t* s) {
  std::string out;
  for (; *s; ++s) out += static_cast<char>(*s);
  return out;
}

// Set everywhere but on the border.
std::vector<uint8_t> SpotMask() {
  std::vector<uint8_t> mask(static_cast<std::size_t>(kW) * kH, 0);
  for (int y = 1; y < kH - 1; ++y)
    for (int x = 1; x < kW - 1; ++x) mask[static_cast<std::size_t>(y) * kW + x] = 1;
  return testing_support::MakeBmp8(kW, kH, mask, {0x000000, 0xFFFFFF});
}

}  // namespace

const std::vector<SampleSpot>& SampleSpots() {
  // Side by side in the upper half of the street, above the message window.
  static const std::vector<SampleSpot> spots = {
      {u"cm_forest", 140, 170, 1, 0xFF2E6B30u, 0xFF60C060u},
      {u"cm_lake", 460, 170, 2, 0xFF2A4E8Au, 0xFF5A9AE8u},
  };
  return spots;
}

bool AddCustomMap(SampleGame& game) {
  auto& buttons = game.config.Section(u"button object");
  bool ok = true;
  for (const SampleSpot& spot : SampleSpots()) {
    const std::u16string name = spot.picture;
    const std::string value = std::to_string(spot.value);
    buttons.Key(name, u"2").Key(name + u" value", std::u16string(value.begin(), value.end()));
    ok = ok && game.WriteFile("graphics/" + Narrow(spot.picture) + ".bmp", BorderedStripBmp32(kW, kH, 0xFFF0F0F0u, {spot.normal, spot.lit})) &&
         game.WriteFile("graphics/" + Narrow(spot.picture) + "_hit.bmp", SpotMask());
  }
  game.config.Section(u"custom map phase").Key(u"result", u"#spot");
  return ok;
}
