// The sample game's status screen: a page over the game with a mark for each thing the story has
// set (no road taken yet, the end reached, the road taken), its hit table, the mode and navigation buttons and
// section "status screen" that places them with the expressions over the story's variables.
#include <cstdint>
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "tools/samplegame/sample_game.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kButtonW = 100, kButtonH = 30;
constexpr struct {
  const char16_t* key;
  int x, y;
  uint8_t id;
  uint32_t colour;
} kButtons[] = {{u"save mode", 160, 20, 112, 0xFF3060A0},   {u"load mode", 280, 20, 113, 0xFF30A060},
                {u"config mode", 400, 20, 114, 0xFFA06030}, {u"status mode", 520, 20, 115, 0xFF8040A0},
                {u"exit button", 160, 540, 127, 0xFF803030}, {u"title button", 280, 540, 126, 0xFF606060},
                {u"back button", 520, 540, 125, 0xFF406080}};
// A mark of 120 x 40 per item, shown when its expression is not 0.
constexpr struct {
  const char* picture;
  int x, y;
  uint32_t colour;
  const char* expression;
} kItems[] = {{"st_on_the_way", 340, 120, 0xFFA0A0A0, "#route==0"},
              {"st_cleared", 340, 200, 0xFFE0C040, "@cleared"},
              {"st_right", 200, 300, 0xFF40C060, "#route==1"},
              {"st_left", 480, 300, 0xFF4080E0, "#route==2"}};

}  // namespace

bool AddStatusScreen(SampleGame& game) {
  auto& s = game.config.Section(u"status screen");
  s.Key(u"base", u"st_base").Key(u"hit table", u"st_hit");
  std::vector<HitBox> boxes;
  bool ok = true;
  for (const auto& b : kButtons) {
    const std::string picture = "st_button_" + std::to_string(b.id);
    s.Key(b.key, SpriteValue(picture, 3, b.x, b.y));
    boxes.push_back({b.x, b.y, kButtonW, kButtonH, b.id});
    ok = ok && game.WriteFile("graphics/system/" + picture + ".bmp",
                              StripBmp32(kButtonW, kButtonH, {b.colour, b.colour | 0x00404040u, 0x80606060u}));
  }
  int i = 0;
  for (const auto& item : kItems) {
    const std::string key = "item" + std::to_string(i++);
    const std::u16string value = SpriteValue(item.picture, 1, item.x, item.y) + u", " +
                                 std::u16string(item.expression, item.expression + std::char_traits<char>::length(item.expression));
    s.Key(std::u16string(key.begin(), key.end()), value);
    ok = ok && game.WriteFile("graphics/system/" + std::string(item.picture) + ".bmp",
                              testing_support::MakeBmp32(120, 40, item.colour));
  }
  return ok && game.WriteFile("graphics/system/st_base.bmp", testing_support::MakeBmp32(kWidth, kHeight, 0xC0203010u)) &&
         game.WriteFile("graphics/system/st_hit.bmp", HitTableBmp(kWidth, kHeight, boxes));
}
