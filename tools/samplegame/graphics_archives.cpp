// The sample game's graphics archives, one of each index version, and a loose folder whose
// picture overrides one archive entry, as a patch dropped beside the archives would.
#include <cstdint>
#include <string>
#include <vector>

#include "support/gva_builder.h"
#include "tools/samplegame/sample_game.h"

namespace {

std::string SolidBmp(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
  return StripBmp(width, height, {{red, green, blue}});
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
