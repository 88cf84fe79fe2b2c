// The sample game's system buttons: a row of four-frame pictures with their "_hit" masks on the
// message window's top edge, declared in section "system button".
#include <cstdint>
#include <string>
#include <vector>

#include "tools/samplegame/sample_game.h"

namespace {

constexpr int kButtonWidth = 48, kButtonHeight = 20;

void PutU16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void PutU32(std::string& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// A bottom-up bitmap file of `bits` (8 with a grey palette, or 24) over the given pixel bytes.
std::string Bitmap(int width, int height, int bits, const std::string& pixels) {
  const uint32_t palette = bits == 8 ? 256 * 4 : 0;
  std::string out = "BM";
  PutU32(out, static_cast<uint32_t>(14 + 40 + palette + pixels.size()));
  PutU32(out, 0);
  PutU32(out, 14 + 40 + palette);
  PutU32(out, 40);
  PutU32(out, static_cast<uint32_t>(width));
  PutU32(out, static_cast<uint32_t>(height));
  PutU16(out, 1);
  PutU16(out, static_cast<uint32_t>(bits));
  PutU32(out, 0);
  PutU32(out, static_cast<uint32_t>(pixels.size()));
  PutU32(out, 2835);
  PutU32(out, 2835);
  PutU32(out, 0);
  PutU32(out, 0);
  for (uint32_t i = 0; i < palette / 4; ++i) {
    for (int c = 0; c < 3; ++c) out += static_cast<char>(i);
    out += '\0';
  }
  return out + pixels;
}

// Four frames, top to bottom: normal, hovered, on, disabled; each a plain colour with a darker
// one-pixel border, so that the state shows in a screenshot. The width keeps rows unpadded.
std::string ButtonStrip(uint8_t red, uint8_t green, uint8_t blue) {
  const double shade[4] = {0.7, 1.0, 0.85, 0.3};
  const int height = kButtonHeight * 4;
  std::string pixels;
  for (int y = height - 1; y >= 0; --y) {
    const int frame = y / kButtonHeight, inY = y % kButtonHeight;
    for (int x = 0; x < kButtonWidth; ++x) {
      const bool border = x == 0 || x == kButtonWidth - 1 || inY == 0 || inY == kButtonHeight - 1;
      const double s = shade[frame] * (border ? 0.5 : 1.0);
      pixels += static_cast<char>(static_cast<uint8_t>(blue * s));
      pixels += static_cast<char>(static_cast<uint8_t>(green * s));
      pixels += static_cast<char>(static_cast<uint8_t>(red * s));
    }
  }
  return Bitmap(kButtonWidth, height, 24, pixels);
}

// The whole button is hit but its one-pixel border.
std::string HitMask() {
  std::string pixels;
  for (int y = kButtonHeight - 1; y >= 0; --y)
    for (int x = 0; x < kButtonWidth; ++x) {
      const bool border = x == 0 || x == kButtonWidth - 1 || y == 0 || y == kButtonHeight - 1;
      pixels += static_cast<char>(border ? 0 : 1);
    }
  return Bitmap(kButtonWidth, kButtonHeight, 8, pixels);
}

}  // namespace

const std::vector<SampleButton>& SampleButtons() {
  // Right of the speaker's name on the message window, which is centred at the bottom of the
  // 800 x 600 game (its top edge at y = 450); the save, load, view and dress
  // buttons left of the row.
  static const std::vector<SampleButton> buttons = {
      {u"skip", "sys_skip", 460, 456},  {u"auto", "sys_auto", 512, 456},
      {u"log", "sys_log", 564, 456},    {u"config", "sys_config", 616, 456},
      {u"quick save", "sys_qsave", 668, 456}, {u"status", "sys_status", 720, 456},
      {u"save", "sys_save", 252, 456},    {u"load", "sys_load", 304, 456},
      {u"dress", "sys_dress", 408, 456},  {u"view", "sys_view", 356, 456},
  };
  return buttons;
}

bool AddSystemButtons(SampleGame& game) {
  const std::string mask = HitMask();
  const uint8_t colours[][3] = {{80, 160, 255},  {80, 220, 120},  {230, 200, 80},  {200, 120, 220},
                                {240, 120, 100}, {120, 200, 200}, {160, 160, 160}, {230, 160, 160}};
  auto& section = game.config.Section(u"system button");
  std::size_t i = 0;
  for (const SampleButton& b : SampleButtons()) {
    const std::string value = b.picture + ", 4, " + std::to_string(b.x) + ", " + std::to_string(b.y) + ", mesg";
    section.Key(b.key, std::u16string(value.begin(), value.end()));
    const uint8_t* c = colours[i++ % std::size(colours)];
    if (!game.WriteFile("graphics/system/" + b.picture + ".bmp", ButtonStrip(c[0], c[1], c[2])) ||
        !game.WriteFile("graphics/system/" + b.picture + "_hit.bmp", mask))
      return false;
  }
  return true;
}
