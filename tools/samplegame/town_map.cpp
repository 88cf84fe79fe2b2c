// The sample game's town map: the map picture in three looks (normal, a place lit under the
// cursor, an opened place), the hit table of its two places, a name plate per place, two event
// icons, the time-zone picture, the "next time" and save buttons with their masks, the
// map-information file "map.dat" and section "map phase".
#include <cstdint>
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "support/map_info_builder.h"
#include "tools/samplegame/sample_game.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr uint32_t kGround = 0xFF20402Au, kGroundOpen = 0xFF102015u;
constexpr int kButtonW = 160, kButtonH = 40;
constexpr int kTimeX = 660, kTimeY = 20, kTimeW = 120, kTimeH = 40;

struct Patch {
  int x, y, width, height;
  uint32_t colour;
};

// A picture of one colour with rectangles painted over it (top-down coordinates).
std::vector<uint8_t> Painted(int width, int height, uint32_t ground, const std::vector<Patch>& patches) {
  std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height, ground);
  for (const Patch& p : patches)
    for (int y = p.y; y < p.y + p.height && y < height; ++y)
      for (int x = p.x; x < p.x + p.width && x < width; ++x)
        pixels[static_cast<std::size_t>(height - 1 - y) * width + x] = p.colour;
  return testing_support::MakeBmp32(width, height, pixels);
}

// The map in one look: each place in the colour `look` gives it.
template <typename Look>
std::vector<uint8_t> MapPicture(uint32_t ground, Look look) {
  std::vector<Patch> patches;
  for (const SampleMapPlace& p : SampleTownMapLayout().places) patches.push_back({p.x, p.y, p.width, p.height, look(p)});
  return Painted(kWidth, kHeight, ground, patches);
}

// A mask set on the whole of a w x h button.
std::vector<uint8_t> FullMask(int w, int h) {
  return testing_support::MakeBmp8(w, h, std::vector<uint8_t>(static_cast<std::size_t>(w) * h, 1), {0x000000, 0xFFFFFF});
}

}  // namespace

const SampleTownMap& SampleTownMapLayout() {
  // The shop on the left and the shrine on the right; each place's icon stands at (90, 80) from
  // its corner when it shows one.
  static const SampleTownMap map = {
      {{120, 160, 220, 160, 0xFF6A5030u, 0xFFC09050u, 1, 120 + 90, 160 + 80, 0xFF3060C0u, 0xFF60A0FFu},
       {460, 160, 220, 160, 0xFF704050u, 0xFFD07090u, 2, 460 + 90, 160 + 80, 0xFF30A060u, 0xFF60F0A0u}},
      {600 + kButtonW / 2, 530 + kButtonH / 2},
      {420 + kButtonW / 2, 530 + kButtonH / 2},
      {kTimeX + kTimeW / 2, kTimeY + kTimeH / 2},
      0xFFF0D060u,
  };
  return map;
}

bool AddTownMap(SampleGame& game) {
  const SampleTownMap& layout = SampleTownMapLayout();
  const auto& places = layout.places;
  std::vector<HitBox> hits;
  for (std::size_t i = 0; i < places.size(); ++i)
    hits.push_back({places[i].x, places[i].y, places[i].width, places[i].height, static_cast<uint8_t>(i)});
  bool ok = game.WriteFile("graphics/system/mp_town.bmp", MapPicture(kGround, [](const SampleMapPlace& p) { return p.normal; })) &&
            game.WriteFile("graphics/system/mp_town_over.bmp", MapPicture(kGround, [](const SampleMapPlace& p) { return p.lit; })) &&
            game.WriteFile("graphics/system/mp_town_on.bmp", MapPicture(kGroundOpen, [](const SampleMapPlace& p) { return p.lit; })) &&
            game.WriteFile("graphics/system/mp_town_hit.bmp", HitTableBmp(kWidth, kHeight, hits));
  // The name plates, drawn at each place's corner while it is lit or open.
  ok = ok && game.WriteFile("graphics/system/plase_1.bmp", StripBmp32(160, 28, {kSampleMapPlateColours[0]})) &&
       game.WriteFile("graphics/system/plase_2.bmp", StripBmp32(160, 28, {kSampleMapPlateColours[1]}));
  // Each icon normal above lit; the map gives it its two frames.
  ok = ok && game.WriteFile("graphics/system/mp_talk.bmp",
                            StripBmp32(kSampleMapIconSize, kSampleMapIconSize, {places[0].icon, places[0].iconLit})) &&
       game.WriteFile("graphics/system/mp_rest.bmp",
                      StripBmp32(kSampleMapIconSize, kSampleMapIconSize, {places[1].icon, places[1].iconLit}));
  // Morning and evening.
  ok = ok && game.WriteFile("graphics/system/mp_time.bmp", StripBmp32(kTimeW, kTimeH, {layout.morning, 0xFFC06030u}));
  // "next time": normal, lit, on, disabled (while a place is open); the save button normal, lit.
  ok = ok &&
       game.WriteFile("graphics/system/mp_next.bmp",
                      StripBmp32(kButtonW, kButtonH, {0xFF806040u, 0xFFE0B070u, 0xFFA08050u, 0xFF403020u})) &&
       game.WriteFile("graphics/system/mp_next_hit.bmp", FullMask(kButtonW, kButtonH)) &&
       game.WriteFile("graphics/system/mp_save.bmp", StripBmp32(kButtonW, kButtonH, {0xFF405080u, 0xFF7090E0u})) &&
       game.WriteFile("graphics/system/mp_save_hit.bmp", FullMask(kButtonW, kButtonH));

  // Two time zones on "#time"; in the morning the talk icon (event 1) stands at the shop and the
  // rest icon (event 2) at the shrine; in the evening the talk moves to the shrine and the rest
  // is gone. Both show while "#closed" is 0 and their A variables stay below 100.
  testing_support::MapInfo info;
  info.timeZoneVariable = "#time";
  info.timeZones = {0, 1};
  info.icons = {"mp_talk", "mp_rest"};
  for (const SampleMapPlace& p : places)
    info.places.push_back({static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), {{p.iconX - p.x, p.iconY - p.y}}});
  using testing_support::MapCode;
  info.events = {{"#shop", "#closed", {{0, {MapCode(1, 1), MapCode(1, 2)}}, {100, {0, 0}}}},
                 {"#shrine", "#closed", {{0, {MapCode(2, 2), 0}}, {100, {0, 0}}}}};
  info.results = {"#event"};
  const std::vector<uint8_t> file = testing_support::BuildMapInfo(info);
  ok = ok && game.WriteFile("map.dat", file);

  game.config.Section(u"map phase")
      .Key(u"outsource", u"map.dat")
      .Key(u"base", u"mp_town")
      .Key(u"base over", u"mp_town_over")
      .Key(u"base on", u"mp_town_on")
      .Key(u"hit table", u"mp_town_hit")
      .Key(u"time zone image", u"mp_time")
      .Key(u"time zone image pos", u"660, 20")
      .Key(u"next time", SpriteValue("mp_next", 4, 600, 530))
      .Key(u"save button", SpriteValue("mp_save", 2, 420, 530));
  return ok;
}
