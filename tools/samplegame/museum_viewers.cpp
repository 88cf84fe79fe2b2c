// The sample game's museum viewers. The CG viewer: a dark panel in the bottom right corner with
// the previous and next arrows, the cut-in switch (four frames: off, off lit, on, on lit), the
// exit control and two two-figure numbers drawn from a strip of seven-segment digits. The
// standing-picture viewer: a veil along the bottom with the option grids (wear, face and
// background rows offered for bu.lst's characters, pose, view, level and variant rows for games
// without it), the mode icon that opens the dress screen, the order buttons, the exit, character
// 1's icon with its visibility button, and the placement region with its pointer.
#include <cstdint>
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "tools/samplegame/museum_viewers.h"

namespace {

// The CG viewer's panel and its controls, relative to the panel.
constexpr int kCgPanelX = 520, kCgPanelY = 530, kCgPanelW = 280, kCgPanelH = 70;
constexpr int kCgControl = 40, kCgControlY = 15;
constexpr int kCgPrevX = 10, kCgNextX = 56, kCgCutX = 102, kCgExitX = 148;
constexpr int kDigitW = 10, kDigitH = 16;
constexpr int kCgNowX = 222, kCgAllX = 258, kCgDigitY = 27;

// The standing-picture viewer, in game pixels; the grids relative to the panel.
constexpr int kBuPanelY = 430, kBuPanelH = 170;
constexpr int kBuControl = 40, kBuControlsY = 440;
constexpr int kBuIconX = 420, kBuModeX = 470, kBuOrderX = 520, kBuExitX = 620;
constexpr int kBuVisibility = 16, kOrderH = 18, kOrderStep = 22;
constexpr int kRegionX = 100, kRegionY = 410, kRegionW = 600, kRegionH = 16, kPointerW = 10;
constexpr int kCell = 18, kCellStep = 21, kGridX = 10, kGridY = 8, kCellsPerRow = 18;

// Segments a to g of each digit, as bits 0 to 6.
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// A strip of ten kDigitW x kDigitH cells, digit d in cell d: light segments on a transparent
// ground.
std::vector<uint8_t> DigitStrip() {
  const int height = kDigitH * 10;
  std::vector<uint32_t> top(static_cast<std::size_t>(kDigitW) * height, 0);
  auto put = [&](int d, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) top[static_cast<std::size_t>(d * kDigitH + y) * kDigitW + x] = 0xFFF0E0A0u;
  };
  for (int d = 0; d < 10; ++d) {
    const uint8_t s = kSegments[d];
    if (s & 0x01) put(d, 2, 1, 6, 2);   // a
    if (s & 0x02) put(d, 7, 2, 2, 6);   // b
    if (s & 0x04) put(d, 7, 8, 2, 6);   // c
    if (s & 0x08) put(d, 2, 13, 6, 2);  // d
    if (s & 0x10) put(d, 1, 8, 2, 6);   // e
    if (s & 0x20) put(d, 1, 2, 2, 6);   // f
    if (s & 0x40) put(d, 2, 7, 6, 2);   // g
  }
  std::vector<uint32_t> bottomUp;
  for (int y = height - 1; y >= 0; --y)
    bottomUp.insert(bottomUp.end(), top.begin() + static_cast<std::ptrdiff_t>(y) * kDigitW,
                    top.begin() + static_cast<std::ptrdiff_t>(y + 1) * kDigitW);
  return testing_support::MakeBmp32(kDigitW, height, bottomUp);
}

// Normal and lit frames of a control in the colour's shades (0xRRGGBB).
std::vector<uint8_t> Control(int width, int height, uint32_t rgb, int frames = 2) {
  std::vector<uint32_t> colours;
  for (int f = 0; f < frames; ++f) colours.push_back(0xFF000000u | (f % 2 == 0 ? rgb : rgb | 0x404040u));
  return StripBmp32(width, height, colours);
}

const SampleViewerLayout kPlaces = {
    {kCgPanelX + kCgPrevX + kCgControl / 2, kCgPanelY + kCgControlY + kCgControl / 2},
    {kCgPanelX + kCgNextX + kCgControl / 2, kCgPanelY + kCgControlY + kCgControl / 2},
    {kCgPanelX + kCgCutX + kCgControl / 2, kCgPanelY + kCgControlY + kCgControl / 2},
    {kCgPanelX + kCgExitX + kCgControl / 2, kCgPanelY + kCgControlY + kCgControl / 2},
    {kCgPanelX + kCgNowX + kDigitW / 2, kCgPanelY + kCgDigitY + 7},
    {kCgPanelX + kCgAllX + kDigitW / 2, kCgPanelY + kCgDigitY + 7},
    {kBuExitX + kBuControl / 2, kBuControlsY + kBuControl / 2},
    {kBuModeX + kBuControl / 2, kBuControlsY + kBuControl / 2},
    {kBuOrderX + kBuControl / 2, kBuControlsY + kOrderH / 2},
    {kBuOrderX + kBuControl / 2, kBuControlsY + kOrderStep + kOrderH / 2},
    {kBuIconX + kBuControl / 2, kBuControlsY + kBuControl / 2},
    {kBuIconX + kBuControl / 2, kBuControlsY + kBuControl + 4 + kBuVisibility / 2},
    {kRegionX, kRegionY + kRegionH / 2},
    {kRegionX + kRegionW - 1, kRegionY + kRegionH / 2},
    {kGridX + kCell / 2, kBuPanelY + kGridY + 3 * kCellStep + kCell / 2},
    {kGridX + kCell / 2, kBuPanelY + kGridY + 5 * kCellStep + kCell / 2},
    {kGridX + kCell / 2, kBuPanelY + kGridY + 6 * kCellStep + kCell / 2},
};

std::u16string Pair(int a, int b) {
  const std::string text = std::to_string(a) + ", " + std::to_string(b);
  return {text.begin(), text.end()};
}

}  // namespace

const SampleViewerLayout& SampleViewerPlaces() { return kPlaces; }

bool AddMuseumViewers(SampleGame& game) {
  auto& cg = game.config.Section(u"cg viewer");
  cg.Key(u"base", u"cv_panel").Key(u"hit table", u"cv_hit").Key(u"bust prefix", u"bu");
  cg.Key(u"panel pos", Pair(kCgPanelX, kCgPanelY));
  cg.Key(u"prev arrow", SpriteValue("cv_prev", 2, kCgPrevX, kCgControlY));
  cg.Key(u"next arrow", SpriteValue("cv_next", 2, kCgNextX, kCgControlY));
  cg.Key(u"cut_in", SpriteValue("cv_cut_in", 4, kCgCutX, kCgControlY));
  cg.Key(u"exit", SpriteValue("cv_exit", 2, kCgExitX, kCgControlY));
  cg.Key(u"number", u"cv_number").Key(u"number patterns", u"10").Key(u"figures", u"2");
  cg.Key(u"now cg no pos", Pair(kCgNowX, kCgDigitY)).Key(u"now cg no space", Pair(-kDigitW - 2, 0));
  cg.Key(u"all thumbs pos", Pair(kCgAllX, kCgDigitY)).Key(u"all thumbs space", Pair(-kDigitW - 2, 0));

  auto& bu = game.config.Section(u"bu viewer");
  bu.Key(u"base", u"bv_panel").Key(u"base pos", Pair(0, kBuPanelY));
  bu.Key(u"trans icon", SpriteValue("bv_mode", 2, kBuModeX, kBuControlsY));
  bu.Key(u"order up", SpriteValue("bv_up", 2, kBuOrderX, kBuControlsY));
  bu.Key(u"order down", SpriteValue("bv_down", 2, kBuOrderX, kBuControlsY + kOrderStep));
  bu.Key(u"exit button", SpriteValue("bv_exit", 2, kBuExitX, kBuControlsY));
  bu.Key(u"pos pointer", SpriteValue("bv_pointer", 2, kRegionX + kRegionW / 2 - kPointerW / 2, kRegionY));
  bu.Key(u"on/off button", SpriteValue("bv_on_off", 4, 0, kBuControl + 4));
  bu.Key(u"switch image", SpriteValue("bv_cell", 3, 0, 0));
  bu.Key(u"button mode", u"dress");
  const std::string region = std::to_string(kRegionX) + ", " + std::to_string(kRegionY) + ", " +
                             std::to_string(kRegionW) + ", " + std::to_string(kRegionH);
  bu.Key(u"pos region", std::u16string(region.begin(), region.end()));
  bu.Key(u"default order", u"1").Key(u"pose signature", u"a").Key(u"view signature", u"umd");
  bu.Key(u"ch1 wear", u"0, 1").Key(u"ch1 face pose1", u"1");
  bu.Key(u"character icon0", SpriteValue("bv_icon1", 3, kBuIconX, kBuControlsY));
  bu.Key(u"enable view control", u"1");
  for (int s = 0; s < 7; ++s) {
    const std::u16string n(1, static_cast<char16_t>(u'0' + s));
    bu.Key(u"setting" + n + u" pos", Pair(kGridX, kGridY + s * kCellStep));
    bu.Key(u"setting" + n + u" space", Pair(kCellStep, kCellStep));
    bu.Key(u"setting" + n + u" repeat x", u"18");
  }

  const std::string g = "graphics/system/";
  std::vector<uint32_t> cellColours = {0xFF404850u, 0xFFE0C040u, 0x80303030u};
  return game.WriteFile(g + "cv_panel.bmp", testing_support::MakeBmp32(kCgPanelW, kCgPanelH, 0xD0101820u)) &&
         game.WriteFile(g + "cv_hit.bmp", HitTableBmp(kCgPanelW, kCgPanelH,
                                                      {{0, 0, kCgPanelW, kCgPanelH, 0},
                                                       {kCgPrevX, kCgControlY, kCgControl, kCgControl, 1},
                                                       {kCgNextX, kCgControlY, kCgControl, kCgControl, 2},
                                                       {kCgCutX, kCgControlY, kCgControl, kCgControl, 3},
                                                       {kCgExitX, kCgControlY, kCgControl, kCgControl, 4}})) &&
         game.WriteFile(g + "cv_prev.bmp", Control(kCgControl, kCgControl, 0x3070B0)) &&
         game.WriteFile(g + "cv_next.bmp", Control(kCgControl, kCgControl, 0x30B070)) &&
         game.WriteFile(g + "cv_cut_in.bmp", StripBmp32(kCgControl, kCgControl, {0xFF505050u, 0xFF808080u, 0xFFC06030u, 0xFFF09060u})) &&
         game.WriteFile(g + "cv_exit.bmp", Control(kCgControl, kCgControl, 0xB03030)) &&
         game.WriteFile(g + "cv_number.bmp", DigitStrip()) &&
         game.WriteFile(g + "bv_panel.bmp", testing_support::MakeBmp32(800, kBuPanelH, 0xB0101820u)) &&
         game.WriteFile(g + "bv_mode.bmp", Control(kBuControl, kBuControl, 0x8040A0)) &&
         game.WriteFile(g + "bv_up.bmp", Control(kBuControl, kOrderH, 0x40A080)) &&
         game.WriteFile(g + "bv_down.bmp", Control(kBuControl, kOrderH, 0x40A080)) &&
         game.WriteFile(g + "bv_exit.bmp", Control(kBuControl, kBuControl, 0xB03030)) &&
         game.WriteFile(g + "bv_pointer.bmp", Control(kPointerW, kRegionH, 0xE0E0E0)) &&
         game.WriteFile(g + "bv_on_off.bmp", StripBmp32(kBuControl, kBuVisibility, {0xFF30A030u, 0xFF60E060u, 0xFF603030u, 0xFFA06060u})) &&
         game.WriteFile(g + "bv_cell.bmp", StripBmp32(kCell, kCell, cellColours)) &&
         game.WriteFile(g + "bv_icon1.bmp", StripBmp32(kBuControl, kBuControl, {0xFF3060C0u, 0xFF5080E0u, 0xFFF0F0F0u}));
}
