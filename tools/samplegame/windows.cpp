// The sample game's message window: its picture, a four-frame prompt icon, a cut-in icon and
// the "message window" layout that places them and sets the typing speed.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/samplegame/sample_game.h"

namespace {

struct Rgb {
  uint8_t red, green, blue;
};

// A bottom-up 24-bit BMP strip: frame i (from the top) is filled with colours[i].
std::string StripBmp(int width, int frameHeight, const std::vector<Rgb>& colours) {
  const int height = frameHeight * static_cast<int>(colours.size());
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
  for (int y = height - 1; y >= 0; --y) {
    const Rgb c = colours[static_cast<std::size_t>(y / frameHeight)];
    std::string row;
    for (int x = 0; x < width; ++x) {
      row += static_cast<char>(c.blue);
      row += static_cast<char>(c.green);
      row += static_cast<char>(c.red);
    }
    row.resize(stride, '\0');
    out += row;
  }
  return out;
}

}  // namespace

bool AddWindows(SampleGame& game) {
  // White, so that the player's window colour alone gives the window its look.
  const std::string window = StripBmp(760, 150, {{255, 255, 255}});
  const std::string prompt = StripBmp(16, 16, {{255, 255, 255}, {200, 200, 255}, {140, 140, 255}, {200, 200, 255}});
  const std::string cutIn = StripBmp(24, 12, {{90, 90, 90}, {255, 200, 60}});
  game.config.Section(u"message window")
      .Key(u"base window", u"mesg_window")
      .Key(u"text", u"40, 44, 680, 96")
      .Key(u"name", u"30, 10, 300, 26")
      .Key(u"name color", u"0xFFFFE080")
      .Key(u"unagashi icon", u"mesg_prompt")
      .Key(u"unagashi pos", u"720, 120")
      .Key(u"unagashi info", u"0, 0, 0, 4")
      .Key(u"unagashi speed", u"150")
      .Key(u"cut-in icon", u"mesg_cutin")
      .Key(u"cut-in pos", u"720, 8")
      .Key(u"base speed", u"10");
  return game.WriteFile("graphics/system/mesg_window.bmp", window) &&
         game.WriteFile("graphics/system/mesg_prompt.bmp", prompt) &&
         game.WriteFile("graphics/system/mesg_cutin.bmp", cutIn);
}
