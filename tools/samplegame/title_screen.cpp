// The sample game's title screen: a full-screen base picture, the four items as two-frame strips
// (normal, lit), the 8-bit hit table that finds them and section "title phase" with the title
// music.
#include <cstdint>
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "tools/samplegame/sample_game.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

std::u16string Wide(const std::string& s) { return {s.begin(), s.end()}; }

// A night sky darkening upwards with a lighter band where the game's name would stand.
std::vector<uint8_t> BasePicture() {
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = kHeight - 1; y >= 0; --y) {
    const uint32_t shade = static_cast<uint32_t>(16 + y * 48 / kHeight);
    const bool band = y >= 120 && y < 200;
    const uint32_t blue = band ? 0xC0u : shade + 40, green = band ? 0x90u : shade, red = band ? 0x60u : shade / 2;
    for (int x = 0; x < kWidth; ++x) pixels.push_back(0xFF000000u | red << 16 | green << 8 | blue);
  }
  return testing_support::MakeBmp32(kWidth, kHeight, pixels);
}

}  // namespace

const std::vector<SampleTitleItem>& SampleTitleItems() {
  // A column below the band, centred.
  static const std::vector<SampleTitleItem> items = {
      {1, u"start", "title_start", 280, 300, 0xFF305090u, 0xFF6090E0u},
      {2, u"load", "title_load", 280, 360, 0xFF307050u, 0xFF60C090u},
      {4, u"config", "title_config", 280, 420, 0xFF705030u, 0xFFD0A060u},
      {5, u"quit", "title_quit", 280, 480, 0xFF703040u, 0xFFD06070u},
  };
  return items;
}

bool AddTitle(SampleGame& game) {
  // Each item's rectangle holds its id in the hit table.
  std::vector<testing_support::HitRect> hits;
  for (const SampleTitleItem& item : SampleTitleItems())
    hits.push_back({item.x, item.y, kSampleTitleItemWidth, kSampleTitleItemHeight, static_cast<uint8_t>(item.id)});
  auto& section = game.config.Section(u"title phase");
  section.Key(u"base", u"title_base").Key(u"hit table", u"title_hit").Key(u"bgm name", u"title");
  bool ok = game.WriteFile("graphics/system/title_base.bmp", BasePicture()) &&
            game.WriteFile("graphics/system/title_hit.bmp", testing_support::MakeHitTable(kWidth, kHeight, hits));
  for (const SampleTitleItem& item : SampleTitleItems()) {
    section.Key(item.key, Wide(item.picture + ", 2, " + std::to_string(item.x) + ", " + std::to_string(item.y)));
    ok = ok && game.WriteFile("graphics/system/" + item.picture + ".bmp", BorderedStripBmp32(kSampleTitleItemWidth, kSampleTitleItemHeight, 0xFFE0E0E0u, {item.normal, item.lit}));
  }
  return ok;
}
