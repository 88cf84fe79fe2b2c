// The sample game's game menu, information window and level meter: their pictures (strips of
// plain-coloured frames) and the "game menu", "information window" and "levelmeter window"
// layouts that place them on the 800 x 600 screen.
#include <cstdint>
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "tools/samplegame/sample_game.h"

namespace {

// Frame i (from the top) filled with colours[i] (0xAARRGGBB).
std::vector<uint8_t> Strip(int width, int frameHeight, const std::vector<uint32_t>& colours) {
  // The height follows from the number of colours, so adding a colour adds a frame.
  const int height = frameHeight * static_cast<int>(colours.size());
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // BMP rows are stored from the bottom up, while row counts from the top. With two 24-pixel
  // frames, rows 47 to 24 go out first in colours[1], then rows 23 to 0 in colours[0], which
  // leaves frame 0 at the top.
  for (int row = height - 1; row >= 0; --row)  // bottom row first
    pixels.insert(pixels.end(), static_cast<std::size_t>(width), colours[static_cast<std::size_t>(row / frameHeight)]);
  return testing_support::MakeBmp32(width, height, pixels);
}

// n frames stepping from dark to bright in one hue.
std::vector<uint32_t> Ramp(int n, uint32_t hue) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) {
    // Multiplying before dividing makes the last frame exactly 255: n = 6 gives 64, 102, 140, 178,
    // 216, 255. The start at 64 keeps frame 0 from being black, and the inner test avoids dividing
    // by zero when n is 1.
    const uint32_t level = static_cast<uint32_t>(64 + (191 * i) / (n > 1 ? n - 1 : 1));
    uint32_t c = 0xFF000000u;
    // The hue acts as a mask: a channel whose byte is not zero takes the whole level, whatever
    // that byte's size. Frame 0 of 0x00FFFF is therefore 0xFF004040.
    for (int shift : {16, 8, 0})
      if ((hue >> shift) & 0xFF) c |= level << shift;
    out.push_back(c);
  }
  return out;
}

// An off / on indicator: grey, then the colour.
std::vector<uint32_t> OffOn(uint32_t on) { return {0xFF505050u, on}; }

}  // namespace

// Picture names and frame counts appear twice, in the layout values and in the pictures table
// below, and must agree: "info_week, 6" needs the six frames of Ramp(6).
bool AddMenuWindows(SampleGame& game) {
  // The base is 200 pixels wide, so x = 600 sets it flush with the right edge of the 800-pixel
  // screen.
  game.config.Section(u"game menu")
      .Key(u"base", u"menu_base")
      .Key(u"autoex icon", u"menu_autoex")
      .Key(u"autoex pos", u"8, 4")
      .Key(u"cut-in icon", u"menu_cutin")
      .Key(u"cut-in pos", u"40, 4")
      .Key(u"hold icon", u"menu_hold")
      .Key(u"hold pos", u"168, 4")
      .Key(u"auto hide", u"1500")
      .Key(u"show area", u"560, 0, 240, 40")
      .Key(u"base pos", u"600, 0");
  game.config.Section(u"information window")
      .Key(u"base", u"info_base")
      .Key(u"day sp border", u"30")
      .Key(u"day no offset", u"-12")
      .Key(u"week no", u"info_week, 6, 8, 8")
      .Key(u"week day", u"info_weekday, 7, 40, 8")
      .Key(u"day no", u"info_digit, 10, 104, 36")
      .Key(u"day unit", u"info_unit, 1, 120, 36")
      .Key(u"day sp", u"info_special, 4, 8, 36")
      .Key(u"time zone", u"info_time, 4, 136, 8")
      .Key(u"day", u"#day")
      .Key(u"time", u"#time")
      .Key(u"hold icon", u"info_hold")
      .Key(u"hold pos", u"140, 44")
      .Key(u"base pos", u"0, 0");
  game.config.Section(u"levelmeter window")
      .Key(u"base", u"lvmt_base")
      .Key(u"level", u"lvmt_level, 5, 0, 0")
      .Key(u"meter", u"lvmt_meter, 11, 0, 0")
      .Key(u"hold icon", u"lvmt_hold")
      .Key(u"hold pos", u"148, 4")
      .Key(u"show area", u"0, 64, 200, 40")
      .Key(u"base pos", u"0, 68");
  // All the strips are built in memory here, before the first one is written.
  struct Picture {
    const char* name;
    std::vector<uint8_t> bytes;
  } pictures[] = {
      {"menu_base", Strip(200, 32, {0xC0202040u})},
      {"menu_autoex", Strip(24, 24, OffOn(0xFF40C0FFu))},
      {"menu_cutin", Strip(24, 24, OffOn(0xFFFFC040u))},
      {"menu_hold", Strip(24, 24, OffOn(0xFFFFFFFFu))},
      {"info_base", Strip(160, 64, {0xC0203020u})},
      {"info_week", Strip(28, 20, Ramp(6, 0x00FF00))},
      {"info_weekday", Strip(56, 20, Ramp(7, 0x00FFFF))},
      {"info_digit", Strip(12, 20, Ramp(10, 0xFFFFFF))},
      {"info_unit", Strip(16, 20, {0xFFE0E0E0u})},
      {"info_special", Strip(128, 20, Ramp(4, 0xFF00FF))},
      {"info_time", Strip(20, 20, Ramp(4, 0xFFFF00))},
      {"info_hold", Strip(16, 16, OffOn(0xFFFFFFFFu))},
      {"lvmt_base", Strip(172, 32, {0xC0302020u})},
      {"lvmt_level", Strip(40, 32, Ramp(5, 0xFF0000))},
      {"lvmt_meter", Strip(140, 32, Ramp(11, 0xFF8000))},
      {"lvmt_hold", Strip(16, 16, OffOn(0xFFFFFFFFu))},
  };
  // The first failed write ends the loop, leaving the earlier pictures on disk, and main then
  // stops too.
  for (const Picture& p : pictures)
    if (!game.WriteFile(std::string("graphics/system/") + p.name + ".bmp", p.bytes)) return false;
  return true;
}
