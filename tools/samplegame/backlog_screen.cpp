// The sample game's backlog: a dark veil over the game, a scroll bar at the right edge with its
// buttons, the voice marks of voiced messages and section "log screen" that places them.
#include <cstdint>
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "tools/samplegame/sample_game.h"

namespace {

// The bar: 24 x 400, its left half the knob and its right half the track.
constexpr int kBarX = 752, kBarY = 100, kBarWidth = 24, kBarHeight = 400;
constexpr int kButtonSize = 24;

std::vector<uint8_t> Bar() {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < kBarHeight; ++y)
    for (int x = 0; x < kBarWidth; ++x) {
      const bool knob = x < kBarWidth / 2;
      const bool edge = x == 0 || x == kBarWidth / 2 - 1 || x == kBarWidth / 2 || x == kBarWidth - 1;
      pixels.push_back(knob ? (edge ? 0xFF806020u : 0xFFE0B040u) : (edge ? 0xC0202020u : 0x80404040u));
    }
  return testing_support::MakeBmp32(kBarWidth, kBarHeight, pixels);
}

}  // namespace

bool AddBackLogScreen(SampleGame& game) {
  auto& s = game.config.Section(u"log screen");
  s.Key(u"base", u"log_base").Key(u"back color", u"0x30000000");
  s.Key(u"bar", SpriteValue("log_bar", 1, kBarX, kBarY));
  s.Key(u"up button", SpriteValue("log_up", 2, kBarX, kBarY - kButtonSize - 8));
  s.Key(u"down button", SpriteValue("log_down", 2, kBarX, kBarY + kBarHeight + 8));
  s.Key(u"logo", SpriteValue("log_logo", 1, 640, 8));
  s.Key(u"voice icon", u"log_voice_icon").Key(u"voice frame", u"log_voice_frame");
  s.Key(u"voice color", u"0x40FFFFFF");
  s.Key(u"left pos", u"80").Key(u"width", u"640");
  return game.WriteFile("graphics/system/log_base.bmp", testing_support::MakeBmp32(800, 600, 0xB0000010u)) &&
         game.WriteFile("graphics/system/log_bar.bmp", Bar()) &&
         game.WriteFile("graphics/system/log_up.bmp",
                        StripBmp32(kButtonSize, kButtonSize, {0xFF6080C0u, 0xFFA0C0FFu})) &&
         game.WriteFile("graphics/system/log_down.bmp",
                        StripBmp32(kButtonSize, kButtonSize, {0xFF6080C0u, 0xFFA0C0FFu})) &&
         game.WriteFile("graphics/system/log_logo.bmp", testing_support::MakeBmp32(96, 24, 0xC0E0E0E0u)) &&
         game.WriteFile("graphics/system/log_voice_icon.bmp", testing_support::MakeBmp32(24, 24, 0xFF40C0FFu)) &&
         game.WriteFile("graphics/system/log_voice_frame.bmp", testing_support::MakeBmp32(6, 150, 0xFF40C0FFu));
}
