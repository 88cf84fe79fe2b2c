// The sample game's config screen: a translucent page over the game, its 8-bit hit table, check
// marks, speed steps, colour and volume bars, the mode and navigation buttons, and section
// "config screen" that places them.
#include <cstdint>
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "tools/samplegame/sample_game.h"

namespace {

// Draws the pictures of a settings page and writes the config keys that say where each one goes.
// One set of coordinates feeds both sides: HitTable turns them into numbered boxes for the 8-bit
// mask, and AddConfigScreen prints them as key values, so a control and its clickable area move
// together. Bar button offsets and the pairing of check boxes with their keys are written out
// separately and must be kept in step by hand.
constexpr int kWidth = 800, kHeight = 600;

using Box = HitBox;

// Check boxes and radio buttons, 16 x 16.
constexpr int kMark = 16;
// The last number of each box is the id it gets in the hit table. The order matters too, since
// AddConfigScreen pairs these boxes with its key names by index.
constexpr Box kChecks[] = {{100, 80, kMark, kMark, 0},   {100, 110, kMark, kMark, 1}, {100, 140, kMark, kMark, 2},
                           {100, 170, kMark, kMark, 24}, {100, 200, kMark, kMark, 25}};
constexpr Box kVoiceModes[] = {{300, 170, kMark, kMark, 41}, {360, 170, kMark, kMark, 42}, {420, 170, kMark, kMark, 43}};
// Ten speed steps of 20 x 20 from x = 300; the step shown leftmost is speed 0.
constexpr int kStep = 20, kMessageSpeedY = 80, kAutoSpeedY = 110, kStepsX = 300;
// Bars of 200 x 12 with 16 x 16 buttons at either end.
constexpr int kBarX = 300, kBarWidth = 200, kBarHeight = 12, kColourY = 230, kVolumeY = 370, kBarGap = 30;
// Four colour bars is the most the numbering allows: a fifth would get bar id 104 and button ids
// 56 and 57, which the first volume bar already uses.
constexpr int kColourBars = 4, kVolumeBars = 3;
// The eight buttons, 100 x 30, three frames (normal, hovered, not selectable).
constexpr int kButtonW = 100, kButtonH = 30;
// The id serves twice, as the value in the hit table and as the suffix of the picture's file name,
// so 112 gives "cfg_button_112".
constexpr struct {
  const char16_t* key;
  int x, y;
  uint8_t id;
  uint32_t colour;
} kButtons[] = {{u"save mode", 160, 20, 112, 0xFF3060A0},    {u"load mode", 280, 20, 113, 0xFF30A060},
                {u"config mode", 400, 20, 114, 0xFFA06030}, {u"status mode", 520, 20, 115, 0xFF8040A0},
                {u"exit button", 160, 540, 127, 0xFF803030}, {u"title button", 280, 540, 126, 0xFF606060},
                {u"reset button", 400, 540, 124, 0xFF607080}, {u"back button", 520, 540, 125, 0xFF406080}};

// Widens byte by byte, so it suits ASCII text only.
std::u16string Wide(const std::string& s) { return {s.begin(), s.end()}; }

std::u16string Point(int x, int y) { return Wide(std::to_string(x) + ", " + std::to_string(y)); }

// "picture, frames, x, y"
std::u16string Sprite(const char* picture, int frames, int x, int y) { return SpriteValue(picture, frames, x, y); }

// Frame n of the ten-frame speed strip lights step n.
std::vector<uint8_t> SpeedStrip() {
  std::vector<uint32_t> pixels;
  const int height = kStep * 10;
  // Rows are pushed bottom first, the order in which a BMP stores them, so frame 0 ends up at the
  // top of the picture.
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < kStep * 10; ++x) {
      const int frame = y / kStep, step = x / kStep;
      const bool edge = x % kStep == 0 || x % kStep == kStep - 1;
      // At x = 45, y = 50 both step and frame are 2 and column 5 is no edge, so the pixel is lit.
      // The first and last column of each step stay transparent and separate the steps.
      pixels.push_back(step == frame && !edge ? 0xFFFFD040u : (edge ? 0x00000000u : 0xFF404858u));
    }
  return testing_support::MakeBmp32(kStep * 10, height, pixels);
}

std::vector<uint8_t> HitTable() {
  std::vector<Box> boxes(std::begin(kChecks), std::end(kChecks));
  boxes.insert(boxes.end(), std::begin(kVoiceModes), std::end(kVoiceModes));
  for (int i = 0; i < 10; ++i) {
    // Ids fall from left to right: 13 down to 4 here, 23 down to 14 for the auto speed. The two
    // ranges touch, so an eleventh step would make them collide.
    boxes.push_back({kStepsX + i * kStep, kMessageSpeedY, kStep, kStep, static_cast<uint8_t>(13 - i)});
    boxes.push_back({kStepsX + i * kStep, kAutoSpeedY, kStep, kStep, static_cast<uint8_t>(23 - i)});
  }
  // Buttons are 16 high and bars 12, so y - 2 centres them. With the bar at 300 to 499, the
  // buttons start at 276 and 508, leaving 8 pixels on both sides. AddConfigScreen repeats these
  // offsets for the sprites.
  auto bar = [&](int y, uint8_t barId, uint8_t minId) {
    boxes.push_back({kBarX, y, kBarWidth, kBarHeight, barId});
    boxes.push_back({kBarX - 24, y - 2, kMark, kMark, minId});
    boxes.push_back({kBarX + kBarWidth + 8, y - 2, kMark, kMark, static_cast<uint8_t>(minId + 1)});
  };
  for (int n = 0; n < kColourBars; ++n)
    bar(kColourY + n * kBarGap, static_cast<uint8_t>(100 + n), static_cast<uint8_t>(48 + 2 * n));
  for (int k = 0; k < kVolumeBars; ++k)
    bar(kVolumeY + k * kBarGap, static_cast<uint8_t>(104 + k), static_cast<uint8_t>(56 + 2 * k));
  for (const auto& b : kButtons) boxes.push_back({b.x, b.y, kButtonW, kButtonH, b.id});
  return HitTableBmp(kWidth, kHeight, boxes);
}

}  // namespace

bool AddConfigScreen(SampleGame& game) {
  auto& s = game.config.Section(u"config screen");
  s.Key(u"config base", u"cfg_base").Key(u"hit table", u"cfg_hit");
  s.Key(u"check mark", u"cfg_check").Key(u"radio button", u"cfg_radio");
  // Same order as kChecks; a new entry needs a box there and a higher loop bound below.
  const char16_t* checkKeys[] = {u"screen mode", u"effect mode", u"layer action", u"cease skip", u"enable skip unread"};
  for (std::size_t i = 0; i < 5; ++i) s.Key(checkKeys[i], Point(kChecks[i].x, kChecks[i].y));
  for (int i = 0; i < 3; ++i)
    s.Key(u"voice mode pos" + Wide(std::to_string(i)), Point(kVoiceModes[i].x, kVoiceModes[i].y));
  s.Key(u"message speed", u"cfg_speed").Key(u"message speed pos", Point(kStepsX, kMessageSpeedY));
  s.Key(u"auto speed", u"cfg_speed").Key(u"auto speed pos", Point(kStepsX, kAutoSpeedY));
  for (int n = 0; n < kColourBars; ++n) {
    const int y = kColourY + n * kBarGap;
    const std::u16string number = Wide(std::to_string(n));
    s.Key(u"color" + number + u" bar", Sprite("cfg_colour_bar", 1, kBarX, y));
    s.Key(u"color" + number + u" min", Sprite("cfg_min", 2, kBarX - 24, y - 2));
    s.Key(u"color" + number + u" max", Sprite("cfg_max", 2, kBarX + kBarWidth + 8, y - 2));
  }
  s.Key(u"volume channels", Wide(std::to_string(kVolumeBars)));
  for (int k = 0; k < kVolumeBars; ++k) {
    const int y = kVolumeY + k * kBarGap;
    const std::u16string number = Wide(std::to_string(k));
    s.Key(u"volume" + number + u" bar", Sprite("cfg_volume_bar", 1, kBarX, y));
    s.Key(u"volume" + number + u" min", Sprite("cfg_min", 2, kBarX - 24, y - 2));
    s.Key(u"volume" + number + u" max", Sprite("cfg_max", 2, kBarX + kBarWidth + 8, y - 2));
  }
  // Once a write fails, ok stays false and the later writes are skipped, though the remaining keys
  // are still set.
  bool ok = true;
  for (const auto& b : kButtons) {
    const std::string picture = "cfg_button_" + std::to_string(b.id);
    s.Key(b.key, Sprite(picture.c_str(), 3, b.x, b.y));
    // The OR sets one bit in each colour channel and leaves alpha alone: 0xFF3060A0 becomes
    // 0xFF7060E0.
    const uint32_t hovered = b.colour | 0x00404040u, disabled = 0x80606060u;
    ok = ok && game.WriteFile("graphics/system/" + picture + ".bmp",
                              StripBmp32(kButtonW, kButtonH, {b.colour, hovered, disabled}));
  }
  return ok && game.WriteFile("graphics/system/cfg_base.bmp", testing_support::MakeBmp32(kWidth, kHeight, 0xC0102040u)) &&
         game.WriteFile("graphics/system/cfg_hit.bmp", HitTable()) &&
         game.WriteFile("graphics/system/cfg_check.bmp", testing_support::MakeBmp32(kMark, kMark, 0xFFFFE040u)) &&
         game.WriteFile("graphics/system/cfg_radio.bmp", testing_support::MakeBmp32(kMark, kMark, 0xFF60E060u)) &&
         game.WriteFile("graphics/system/cfg_speed.bmp", SpeedStrip()) &&
         game.WriteFile("graphics/system/cfg_colour_bar.bmp",
                        testing_support::MakeBmp32(kBarWidth, kBarHeight, 0xFFE0E0E0u)) &&
         game.WriteFile("graphics/system/cfg_volume_bar.bmp",
                        testing_support::MakeBmp32(kBarWidth, kBarHeight, 0xFF60A0FFu)) &&
         game.WriteFile("graphics/system/cfg_min.bmp", StripBmp32(kMark, kMark, {0xFF505050u, 0xFF909090u})) &&
         game.WriteFile("graphics/system/cfg_max.bmp", StripBmp32(kMark, kMark, {0xFF707070u, 0xFFB0B0B0u}));
}
