// The sample game's graphics archives, one of each index version, and a loose folder whose
// picture overrides one archive entry, as a patch dropped beside the archives would.
#include <cstdint>
#include <string>
#include <vector>

#include "support/gva_builder.h"
#include "tools/samplegame/sample_game.h"

namespace {

// A small bottom-up 24-bit BMP of one colour.
std::string SolidBmp(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t pixels = stride * static_cast<uint32_t>(height);
  std::string out;
  auto u16 = [&](uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  out += "BM";
  u32(14 + 40 + pixels);
  u32(0);
  u32(14 + 40);
  u32(40);
  u32(static_cast<uint32_t>(width));
  u32(static_cast<uint32_t>(height));
  u16(1);
  u16(24);
  u32(0);
  u32(pixels);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      row += static_cast<char>(blue);
      row += static_cast<char>(green);
      row += static_cast<char>(red);
    }
    row.resize(stride, '\0');
    out += row;
  }
  return out;
}

}  // namespace

bool AddGraphicsArchives(SampleGame& game) {
  using testing_support::BuildArchive;
  // Version 1: backgrounds.
  auto v1 = BuildArchive(1, {{"bg01.bmp", SolidBmp(16, 12, 40, 80, 160), {}},
                             {"bg02.bmp", SolidBmp(16, 12, 160, 40, 40), {}}});
  // Version 2: an event picture and an alias to a background.
  auto v2 = BuildArchive(2, {{"ev01.bmp", SolidBmp(16, 12, 200, 180, 60), {}},
                             {"bg_day.link", "bg01\r\n", {}}});
  // Version 3: a name longer than the older versions allow, and a Japanese (code page 932) name.
  auto v3 = BuildArchive(3, {{"sample_event_picture_with_a_long_name.bmp", SolidBmp(8, 8, 0, 160, 80), {}},
                             {"\x94\x77\x8c\x69.bmp", SolidBmp(8, 8, 90, 90, 90), {}}});  // 背景
  if (v1.empty() || v2.empty() || v3.empty()) return false;
  // The loose folder overrides bg02 of the version-1 archive.
  return game.WriteFile("graphics_v1.gva", v1) && game.WriteFile("graphics_v2.gva", v2) &&
         game.WriteFile("graphics_v3.gva", v3) &&
         game.WriteFile("graphics/bg/bg02.bmp", SolidBmp(16, 12, 40, 160, 40));
}
