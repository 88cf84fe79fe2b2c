// The sample game's save and load screens: a translucent page for each, six slots a page over
// five pages with their thumbnails, the sort, page, mode and navigation buttons, the 8-bit hit
// table, and the slot viewer with its digit strip, time-of-day pictures and confirmation panel;
// sections "data screen" and "slot viewer".
#include <cstdint>
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "tools/samplegame/sample_game.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

// Six slots in two rows of three, each a 230 x 136 box with its 160 x 120 thumbnail 8 pixels in.
constexpr int kSlotW = 230, kSlotH = 136, kThumbInset = 8;
constexpr int kSlotX[] = {40, 290, 540}, kSlotY[] = {80, 230};
constexpr int kSlots = 6, kPages = 5;
// Sort buttons 80 x 30 at the top left, page buttons 50 x 30 at the top right.
constexpr int kSortX = 40, kSortW = 80, kPageX = 480, kPageW = 50, kTopY = 30, kTopH = 30;
// The mode and navigation buttons, 100 x 30 along the bottom.
constexpr int kButtonW = 100, kButtonH = 30, kButtonY = 550;
constexpr struct {
  const char16_t* key;
  uint8_t id;
  uint32_t colour;
} kButtons[] = {{u"save mode", 112, 0xFF3060A0},   {u"load mode", 113, 0xFF30A060}, {u"config mode", 114, 0xFFA06030},
                {u"status mode", 115, 0xFF8040A0}, {u"back button", 125, 0xFF406080}, {u"title button", 126, 0xFF606060},
                {u"exit button", 127, 0xFF803030}};
int ButtonX(std::size_t i) { return 40 + 105 * static_cast<int>(i); }

// The slot details under the slots: thumbnail copy, number, date, time, time of day and text.
constexpr int kDetailY = 390;
// The digit strip: 12 cells of 16 x 24 (0-9, '/', ':').
constexpr int kDigitW = 16, kDigitH = 24;
// The confirmation panel, 400 x 200, centred; its buttons 120 x 40.
constexpr int kPanelW = 400, kPanelH = 200, kPanelButtonW = 120, kPanelButtonH = 40;

std::u16string Wide(const std::string& s) { return {s.begin(), s.end()}; }
std::u16string Number(int n) { return Wide(std::to_string(n)); }
std::u16string Point(int x, int y) { return Number(x) + u", " + Number(y); }
std::u16string Sprite(const std::string& picture, int frames, int x, int y) { return SpriteValue(picture, frames, x, y); }

// A strip of frames of width x frameHeight, frame f (from the top) filled with colours[f];
// border, when not 0, draws a two-pixel frame in that colour around each.
std::vector<uint8_t> Strip(int width, int frameHeight, const std::vector<uint32_t>& colours, uint32_t border = 0) {
  if (border == 0) return StripBmp32(width, frameHeight, colours);
  const int height = frameHeight * static_cast<int>(colours.size());
  std::vector<uint32_t> pixels;
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) {
      const int inY = y % frameHeight;
      const bool edge = x < 2 || x >= width - 2 || inY < 2 || inY >= frameHeight - 2;
      pixels.push_back(edge ? border : colours[static_cast<std::size_t>(y / frameHeight)]);
    }
  return testing_support::MakeBmp32(width, height, pixels);
}

// The frame around the slot under the cursor: a yellow outline, see-through inside.
std::vector<uint8_t> SelectFrame() { return Strip(kSlotW, kSlotH, {0x00000000u}, 0xFFFFE040u); }

// Seven-segment digits, then a slash and a colon, white on transparent.
std::vector<uint8_t> DigitStrip() {
  // Segments a (top), b, c (right, top to bottom), d (bottom), e, f (left, bottom to top), g.
  static const char* const kLit[10] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
  auto lit = [](int cell, int x, int y) {
    if (cell == 10) return x >= 3 && x <= 13 && (kDigitH - 1 - y) * 10 / kDigitH + 3 == x;
    if (cell == 11) return x >= 6 && x <= 9 && ((y >= 6 && y <= 9) || (y >= 15 && y <= 18));
    const bool left = x >= 2 && x <= 4, right = x >= 11 && x <= 13, across = x >= 3 && x <= 12;
    const bool upper = y >= 2 && y <= 12, lower = y >= 11 && y <= 21;
    for (const char* s = kLit[cell]; *s; ++s) {
      switch (*s) {
        case 'a': if (across && y >= 2 && y <= 4) return true; break;
        case 'b': if (right && upper) return true; break;
        case 'c': if (right && lower) return true; break;
        case 'd': if (across && y >= 19 && y <= 21) return true; break;
        case 'e': if (left && lower) return true; break;
        case 'f': if (left && upper) return true; break;
        case 'g': if (across && y >= 11 && y <= 13) return true; break;
        default: break;
      }
    }
    return false;
  };
  const int height = kDigitH * 12;
  std::vector<uint32_t> pixels;
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < kDigitW; ++x) pixels.push_back(lit(y / kDigitH, x, y % kDigitH) ? 0xFFF0F0F0u : 0u);
  return testing_support::MakeBmp32(kDigitW, height, pixels);
}

std::vector<uint8_t> HitTable() {
  std::vector<HitBox> boxes;
  for (int i = 0; i < kSlots; ++i) boxes.push_back({kSlotX[i % 3], kSlotY[i / 3], kSlotW, kSlotH, static_cast<uint8_t>(i)});
  for (int n = 0; n < 4; ++n) boxes.push_back({kSortX + 90 * n, kTopY, kSortW, kTopH, static_cast<uint8_t>(80 + n)});
  for (int n = 0; n < kPages; ++n) boxes.push_back({kPageX + 60 * n, kTopY, kPageW, kTopH, static_cast<uint8_t>(100 + n)});
  for (std::size_t i = 0; i < std::size(kButtons); ++i) boxes.push_back({ButtonX(i), kButtonY, kButtonW, kButtonH, kButtons[i].id});
  return HitTableBmp(kWidth, kHeight, boxes);
}

}  // namespace

const std::vector<SamplePoint>& SampleSlotPlaces() {
  static const std::vector<SamplePoint> places = [] {
    std::vector<SamplePoint> p;
    for (int i = 0; i < kSlots; ++i) p.push_back({kSlotX[i % 3] + kSlotW / 2, kSlotY[i / 3] + kSlotH / 2});
    return p;
  }();
  return places;
}

SamplePoint SampleDataScreenButton(int id) {
  for (std::size_t i = 0; i < std::size(kButtons); ++i)
    if (kButtons[i].id == id) return {ButtonX(i) + kButtonW / 2, kButtonY + kButtonH / 2};
  if (id >= 100 && id < 100 + kPages) return {kPageX + 60 * (id - 100) + kPageW / 2, kTopY + kTopH / 2};
  if (id >= 80 && id < 84) return {kSortX + 90 * (id - 80) + kSortW / 2, kTopY + kTopH / 2};
  return {-1, -1};
}

SamplePoint SampleConfirmButton(bool ok) {
  const int panelX = kWidth / 2 - kPanelW / 2, panelY = kHeight / 2 - kPanelH / 2;
  return {panelX + (ok ? 60 : 220) + kPanelButtonW / 2, panelY + 130 + kPanelButtonH / 2};
}

bool AddDataScreen(SampleGame& game) {
  auto& s = game.config.Section(u"data screen");
  s.Key(u"no begin", u"100").Key(u"page max", Number(kPages)).Key(u"data slots", Number(kSlots));
  s.Key(u"save base", u"ds_save_base").Key(u"load base", u"ds_load_base").Key(u"hit table", u"ds_hit");
  s.Key(u"auto only", u"ds_auto_only").Key(u"no data", u"ds_no_data").Key(u"select frame", Sprite("ds_select", 1, 0, 0));
  for (int n = 0; n < kPages; ++n) s.Key(u"page button" + Number(n), Sprite("ds_page" + std::to_string(n), 3, kPageX + 60 * n, kTopY));
  for (int n = 0; n < 4; ++n) s.Key(u"sort button" + Number(n), Sprite("ds_sort" + std::to_string(n), 3, kSortX + 90 * n, kTopY));
  for (int i = 0; i < kSlots; ++i) s.Key(u"slot" + Number(i) + u" pos", Point(kSlotX[i % 3], kSlotY[i / 3]));
  s.Key(u"thumb interval pos", Point(kThumbInset, kThumbInset));
  s.Key(u"thumb interval x", u"0").Key(u"thumb interval y", u"0");
  bool ok = true;
  for (std::size_t i = 0; i < std::size(kButtons); ++i) {
    const std::string picture = "ds_button_" + std::to_string(kButtons[i].id);
    s.Key(kButtons[i].key, Sprite(picture, 3, ButtonX(i), kButtonY));
    const uint32_t c = kButtons[i].colour;
    ok = ok && game.WriteFile("graphics/system/" + picture + ".bmp",
                              Strip(kButtonW, kButtonH, {c, c | 0x00404040u, 0x80606060u}));
  }
  // Page buttons: normal, the page shown, hovered; each a shade of its own colour.
  for (int n = 0; n < kPages; ++n) {
    const uint32_t c = 0xFF205080u + 0x00100800u * static_cast<uint32_t>(n);
    ok = ok && game.WriteFile("graphics/system/ds_page" + std::to_string(n) + ".bmp",
                              Strip(kPageW, kTopH, {c, 0xFFE0C040u, c | 0x00404040u}, 0xFF101010u));
  }
  for (int n = 0; n < 4; ++n) {
    const uint32_t c = 0xFF504030u + 0x00081020u * static_cast<uint32_t>(n);
    ok = ok && game.WriteFile("graphics/system/ds_sort" + std::to_string(n) + ".bmp",
                              Strip(kSortW, kTopH, {c, 0xFFE0C040u, c | 0x00404040u}, 0xFF101010u));
  }

  auto& v = game.config.Section(u"slot viewer");
  v.Key(u"base", u"sv_panel");
  v.Key(u"ok", Sprite("sv_ok", 3, 60, 130)).Key(u"cancel", Sprite("sv_cancel", 3, 220, 130));
  v.Key(u"no header", Sprite("sv_no_header", 1, 230, kDetailY));
  v.Key(u"numbers", u"sv_numbers").Key(u"slot no pos", Point(340, kDetailY)).Key(u"slot no offset", u"-18");
  v.Key(u"date pos", Point(230, kDetailY + 36)).Key(u"date offset", u"17");
  v.Key(u"time pos", Point(230, kDetailY + 66)).Key(u"time offset", u"17");
  v.Key(u"thumbnail", Point(40, kDetailY));
  // Register 1 is the story's route: 0 morning, 1 noon, 2 evening.
  v.Key(u"time zone", u"sv_time_zone").Key(u"time zone numbers", u"3").Key(u"time in game pos", Point(230, kDetailY + 100));
  v.Key(u"day sp border", u"0").Key(u"day no offset", u"0");
  v.Key(u"week no", Sprite("sv_week", 4, 310, kDetailY + 100)).Key(u"week day", Sprite("sv_week_day", 7, 340, kDetailY + 100));
  v.Key(u"text area", u"400, 390, 360, 140").Key(u"font size", u"18, 18, 22").Key(u"font edge", u"1");
  v.Key(u"text color", u"0xFFFFFFFF");

  std::vector<uint32_t> weeks = {0xFF406080u, 0xFF608040u, 0xFF806040u, 0xFF604080u};
  std::vector<uint32_t> days;
  for (uint32_t d = 0; d < 7; ++d) days.push_back(0xFF303030u + 0x00181818u * d);
  return ok && game.WriteFile("graphics/system/ds_save_base.bmp", testing_support::MakeBmp32(kWidth, kHeight, 0xC0102040u)) &&
         game.WriteFile("graphics/system/ds_load_base.bmp", testing_support::MakeBmp32(kWidth, kHeight, 0xC0104020u)) &&
         game.WriteFile("graphics/system/ds_hit.bmp", HitTable()) &&
         game.WriteFile("graphics/system/ds_select.bmp", SelectFrame()) &&
         game.WriteFile("graphics/system/ds_no_data.bmp", testing_support::MakeBmp32(160, 120, 0xFF303840u)) &&
         game.WriteFile("graphics/system/ds_auto_only.bmp", testing_support::MakeBmp32(160, 120, 0xFF403030u)) &&
         game.WriteFile("graphics/system/sv_panel.bmp", Strip(kPanelW, kPanelH, {0xF0203050u}, 0xFFE0E0E0u)) &&
         game.WriteFile("graphics/system/sv_ok.bmp", Strip(kPanelButtonW, kPanelButtonH, {0xFF3070B0u, 0xFF60A0E0u, 0xFFFFFFFFu})) &&
         game.WriteFile("graphics/system/sv_cancel.bmp", Strip(kPanelButtonW, kPanelButtonH, {0xFF904040u, 0xFFC07070u, 0xFFFFFFFFu})) &&
         game.WriteFile("graphics/system/sv_no_header.bmp", Strip(64, kDigitH, {0xFF405070u})) &&
         game.WriteFile("graphics/system/sv_numbers.bmp", DigitStrip()) &&
         game.WriteFile("graphics/system/sv_time_zone.bmp", Strip(60, kDigitH, {0xFFF0C060u, 0xFFF0F0A0u, 0xFF8060C0u})) &&
         game.WriteFile("graphics/system/sv_week.bmp", Strip(24, kDigitH, weeks)) &&
         game.WriteFile("graphics/system/sv_week_day.bmp", Strip(24, kDigitH, days));
}
