// The sample game's dress screen and free-sight screen: a veil over the live scene, a button per
// character, the two modes and the common levels, each character's costumes and levels, and the
// zoom control (a meter at the right edge, the face, bust and hip buttons) that both screens
// show, in sections "dress screen", "free-sight screen" and "bu viewer".
#include <cstdint>
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "tools/samplegame/sample_game.h"

namespace {

constexpr int kButtonW = 120, kButtonH = 30;
constexpr int kLevelW = 60;
constexpr int kMeterX = 764, kMeterTop = 100, kMeterBottom = 500;
constexpr int kViewX = 700;

// Frames 0 hit area, 1 normal, 2 hovered, 3 current, 4 locked, in the colour's shades.
std::vector<uint8_t> Sprite(int width, uint32_t colour) {
  const uint32_t rgb = colour & 0xFFFFFFu;
  return StripBmp32(width, kButtonH,
                    {0xFF000000u | rgb, 0xC0000000u | rgb, 0xFF000000u | (rgb | 0x404040u), 0xFFFFFFFFu, 0x80404040u});
}

struct Picture {
  const char* name;
  int width;
  uint32_t colour;
};

constexpr Picture kPictures[] = {
    {"dr_target1", kButtonW, 0x3060C0}, {"dr_target2", kButtonW, 0xC06030}, {"dr_mode0", kButtonW, 0x408040},
    {"dr_mode1", kButtonW, 0x804080},   {"dr_common0", kButtonW, 0x606060}, {"dr_common1", kButtonW, 0x707070},
    {"dr_back", kButtonW, 0x406080},    {"dr_dress0", kButtonW, 0x3050A0},  {"dr_dress1", kButtonW, 0x50A030},
    {"dr_dress2", kButtonW, 0xC0A0E0},  {"dr_level1", kLevelW, 0xA0A040},   {"dr_level2", kLevelW, 0xA06040},
    {"dr_level3", kLevelW, 0xA04040},   {"fs_ok", kButtonW, 0x40A040},      {"fs_cancel", kButtonW, 0xA04040},
};

const SampleDressLayout kPlaces = {40 + 10, 100 + 10, 270 + 10, 300 + 10, 40 + 10, 540 + 10,
                                   kViewX + 10, 180 + 10, 520 + 10, 540 + 10};

}  // namespace

const SampleDressLayout& SampleDressPlaces() { return kPlaces; }

bool AddDressScreens(SampleGame& game) {
  auto& d = game.config.Section(u"dress screen");
  d.Key(u"base", u"dr_base").Key(u"base2", u"dr_base2");
  d.Key(u"target0", SpriteValue("dr_target1", 5, 40, 100)).Key(u"target1", SpriteValue("dr_target2", 5, 40, 140));
  d.Key(u"mode0", SpriteValue("dr_mode0", 5, 40, 40)).Key(u"mode1", SpriteValue("dr_mode1", 5, 170, 40));
  d.Key(u"common state0", SpriteValue("dr_common0", 5, 300, 100));
  d.Key(u"common state1", SpriteValue("dr_common1", 5, 300, 140));
  d.Key(u"mode menu type", u"0").Key(u"show bu", u"1").Key(u"enable view control", u"1");
  d.Key(u"back button", SpriteValue("dr_back", 5, 40, 540));
  d.Key(u"whole body pos", u"-200, 0");
  // Costume buttons from (40, 100) down; the nude costume, last, keeps its place.
  d.Key(u"dress00", SpriteValue("dr_dress0", 5, 0, 0)).Key(u"dress01", SpriteValue("dr_dress1", 5, 0, 0));
  d.Key(u"dress02", SpriteValue("dr_dress2", 5, 40, 220));
  d.Key(u"dress pos", u"40, 100").Key(u"dress space", u"0, 40");
  for (int n = 1; n <= 3; ++n)
    d.Key(u"level" + std::u16string(1, static_cast<char16_t>(u'0' + n)), SpriteValue("dr_level" + std::to_string(n), 5, 0, 0));
  d.Key(u"level pos", u"200, 300").Key(u"level space", u"70, 0");
  // Character 1: wear 1 and wear 2 with two levels each, the nude wear 0 with three.
  d.Key(u"ch01 dress01", u"1, 0, 1, 2").Key(u"ch01 dress02", u"2, 1, 1, 2").Key(u"ch01 dress03", u"0, 2, 1, 2, 3");
  // Character 2: wear 1 and the nude wear 0.
  d.Key(u"ch02 dress01", u"1, 0, 1, 2").Key(u"ch02 dress02", u"0, 2, 1");
  game.config.Section(u"bu viewer").Key(u"ngng level", u"2").Key(u"ch1 under wear", u"1");

  auto& f = game.config.Section(u"free-sight screen");
  f.Key(u"base", u"fs_base");
  f.Key(u"ok button", SpriteValue("fs_ok", 5, 520, 540)).Key(u"cancel button", SpriteValue("fs_cancel", 5, 650, 540));
  f.Key(u"meter region", u"764, 100, 784, 500");
  f.Key(u"knob", SpriteValue("fs_knob", 2, kMeterX, kMeterTop));
  f.Key(u"face button", SpriteValue("fs_face", 4, kViewX, 100));
  f.Key(u"bust button", SpriteValue("fs_bust", 4, kViewX, 140));
  f.Key(u"hip button", SpriteValue("fs_hip", 4, kViewX, 180));

  bool ok = true;
  for (const Picture& p : kPictures)
    ok = ok && game.WriteFile(std::string("graphics/system/") + p.name + ".bmp", Sprite(p.width, p.colour));
  for (const char* view : {"fs_face", "fs_bust", "fs_hip"})
    ok = ok && game.WriteFile(std::string("graphics/system/") + view + ".bmp",
                              StripBmp32(48, kButtonH, {0xFF000000u, 0xFF405060u, 0xFF6080A0u, 0xFFE0E0E0u}));
  // The meter's track is in the free-sight frame; the knob is 20 x 10.
  std::vector<uint32_t> frame(800u * 600u, 0);
  for (int y = kMeterTop; y < kMeterBottom + 10; ++y)
    for (int x = kMeterX; x < kMeterX + 20; ++x) frame[static_cast<std::size_t>(599 - y) * 800 + x] = 0xC0202020u;
  for (int x = 0; x < 800; ++x)
    for (int y : {0, 1, 598, 599}) frame[static_cast<std::size_t>(599 - y) * 800 + x] = 0xFFE0C040u;
  return ok && game.WriteFile("graphics/system/fs_knob.bmp", StripBmp32(20, 10, {0xFFC0C0C0u, 0xFFFFFFFFu})) &&
         game.WriteFile("graphics/system/fs_base.bmp", testing_support::MakeBmp32(800, 600, frame)) &&
         game.WriteFile("graphics/system/dr_base.bmp", testing_support::MakeBmp32(800, 600, 0x60000020u)) &&
         game.WriteFile("graphics/system/dr_base2.bmp", testing_support::MakeBmp32(800, 600, 0xC0102030u));
}
