// The save/load screen's test game: a 64 x 48 screen with three slots a page and two pages, an
// 8 x 6 thumbnail, the buttons and markers as small plain pictures, a hit table placing them,
// a slot-viewer panel with its two buttons, and slot files written byte by byte.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/text/text.h"
#include "screen_fixture.h"
#include "script/save_stream.h"
#include "script/slot_preview.h"
#include "support/graphics_fixtures.h"
#include "ui/screens/data_manager.h"

class DataScreenTest : public ScreenTest {
 protected:
  static constexpr int kThumbW = 8, kThumbH = 6;
  // Slot i of a page at (20 i, 0), its thumbnail 1 right and 2 down of it.
  static constexpr int kThumbDX = 1, kThumbDY = 2;
  static constexpr uint32_t kNoData = 0xFFFF0000u, kAutoOnly = 0xFF00FF00u;
  static constexpr uint32_t kSaveBase = 0xFF101010u, kLoadBase = 0xFF202020u;
  // The panel of 40 x 30 centred at (12, 9); ok at (16, 29), cancel at (40, 29), 8 x 4 each.
  static constexpr int kOkX = 17, kCancelX = 41, kButtonY = 30;

  void SetUp() override {
    ScreenTest::SetUp();
    CSystemParameter& sp = GetSystemParameter();
    savedDigest = sp.scriptDigest;
    savedSort = sp.saveSortMode;
    savedGame = {sp.gameWidth, sp.gameHeight, sp.thumbnailWidth, sp.thumbnailHeight};
    savedRatio = sp.thumbnailRatio;
    savedBase = sp.baseDir;
    for (std::size_t i = 0; i < sp.scriptDigest.size(); ++i) sp.scriptDigest[i] = "0123456789abcdef"[i % 16];
    sp.saveSortMode = 0;
    sp.gameWidth = kGameW;
    sp.gameHeight = kGameH;
    sp.thumbnailRatio = 0.125f;
    sp.thumbnailWidth = kThumbW;
    sp.thumbnailHeight = kThumbH;
    sp.baseDir.clear();
    WriteLayout();
    for (UDIB* s : {&backdrop, &canvas, &spare, &frame}) s->Create(kGameW, kGameH, 0xFF336699u);
  }
  void TearDown() override {
    CSystemParameter& sp = GetSystemParameter();
    sp.scriptDigest = savedDigest;
    sp.saveSortMode = savedSort;
    sp.gameWidth = savedGame[0];
    sp.gameHeight = savedGame[1];
    sp.thumbnailWidth = savedGame[2];
    sp.thumbnailHeight = savedGame[3];
    sp.thumbnailRatio = savedRatio;
    sp.baseDir = savedBase;
    ScreenTest::TearDown();
  }

  void WriteLayout() {
    ConfigSection& s = Section(u"data screen");
    s.Set(u"page max", u"2");
    s.Set(u"data slots", u"3");
    for (int i = 0; i < 3; ++i) s.Set(platform::text::Format(u"slot%d pos", i), platform::text::Format(u"%d, 0", 20 * i));
    s.Set(u"thumb interval pos", u"1, 2");
    s.Set(u"auto only", u"auto_only");
    s.Set(u"no data", u"no_data");
    s.Set(u"select frame", u"select");
    s.Set(u"page button0", u"page, 3, 0, 30");
    s.Set(u"page button1", u"page, 3, 8, 30");
    for (int n = 0; n < 4; ++n) s.Set(platform::text::Format(u"sort button%d", n), platform::text::Format(u"sort, 3, %d, 30", 16 + 4 * n));
    const char16_t* modes[] = {u"save mode", u"load mode", u"config mode", u"status mode",
                               u"back button", u"title button", u"exit button"};
    for (int n = 0; n < 7; ++n) s.Set(modes[n], platform::text::Format(u"mode, 3, %d, 40", 8 * n));
    s.Set(u"save base", u"*101010FF");
    s.Set(u"load base", u"*202020FF");
    s.Set(u"hit table", u"hit");
    Solid("auto_only", 2, 2, kAutoOnly);
    Solid("no_data", 2, 2, kNoData);
    Solid("select", 2, 2, 0xFFFFFFFFu);
    Strip("page", 4, 4, {0xFF000001u, 0xFF000002u, 0xFF000003u});
    Strip("sort", 4, 4, {0xFF000011u, 0xFF000012u, 0xFF000013u});
    Strip("mode", 4, 4, {0xFF000021u, 0xFF000022u, 0xFF000023u});
    std::vector<HitRect> rects;
    for (int i = 0; i < 3; ++i) rects.push_back({20 * i, 0, 10, 10, static_cast<uint8_t>(i)});
    for (int n = 0; n < 4; ++n) rects.push_back({16 + 4 * n, 30, 4, 4, static_cast<uint8_t>(80 + n)});
    rects.push_back({0, 30, 4, 4, 100});
    rects.push_back({8, 30, 4, 4, 101});
    const uint8_t modeIds[] = {112, 113, 114, 115, 125, 126, 127};
    for (int n = 0; n < 7; ++n) rects.push_back({8 * n, 40, 4, 4, modeIds[n]});
    rects.push_back({60, 0, 4, 4, 50});   // past the slots
    rects.push_back({60, 20, 4, 4, 200});  // reads as -56
    HitTable("hit", kGameW, kGameH, rects);

    ConfigSection& v = Section(u"slot viewer");
    v.Set(u"base", u"panel");
    v.Set(u"ok", u"button, 3, 4, 20");
    v.Set(u"cancel", u"button, 3, 28, 20");
    Solid("panel", 40, 30, 0xFF445566u);
    Strip("button", 8, 4, {0xFF000031u, 0xFF000032u, 0xFF000033u});
  }

  // A slot file: the digest, the length (given, or that of the two blocks), the thumbnail in one
  // colour, the preview and a few bytes of game state.
  std::vector<uint8_t> SlotBytes(const std::string& date, const std::u16string& text = u"", uint32_t colour = 0xFF00A0B0u,
                                 int64_t length = -1, const char* digest = nullptr) const {
    const CSystemParameter& sp = GetSystemParameter();
    SaveWriter out;
    if (digest)
      out.PutBytes(digest, 32);
    else
      out.PutBytes(sp.scriptDigest.data(), sp.scriptDigest.size());
    const std::size_t thumb = static_cast<std::size_t>(kThumbW) * kThumbH * 4;
    out.PutU32(length >= 0 ? static_cast<uint32_t>(length) : static_cast<uint32_t>(thumb + kSlotPreviewSize));
    for (std::size_t i = 0; i < thumb / 4; ++i) out.PutU32(colour);
    platform::LocalTime t;
    // "YYYY/MM/DD hh:mm:ss"
    t.year = std::stoi(date.substr(0, 4));
    t.month = std::stoi(date.substr(5, 2));
    t.day = std::stoi(date.substr(8, 2));
    t.hour = std::stoi(date.substr(11, 2));
    t.minute = std::stoi(date.substr(14, 2));
    t.second = std::stoi(date.substr(17, 2));
    WriteSlotPreview(out, t, 9, 2, text);
    out.PutBytes("state", 5);
    return out.Bytes();
  }
  void WriteSlot(int slot, const std::vector<uint8_t>& bytes) {
    dir.WriteFile(platform::text::ToUtf8(platform::text::Format(u"save/no%03d", slot)), bytes);
  }
  // The top-left pixel of slot position i's thumbnail in the canvas.
  uint32_t ThumbPixel(int i, int dx = 0, int dy = 0) const {
    return testing_support::At(canvas, 20 * i + kThumbDX + dx, kThumbDY + dy);
  }
  bool Open(UDataManager& screen, int32_t id, int32_t atPage = 0) {
    screen.SetPage(atPage);
    return screen.Open(id, &backdrop, &canvas, &spare);
  }
  // Hovers the point and confirms, as the core's confirm input does.
  int32_t Choose(UDataManager& screen, int x, int y) {
    MoveCursor(x, y);
    screen.Update(frame);
    screen.Act();
    return screen.GetSelectedId();
  }

  UDIB backdrop, canvas, spare, frame;
  std::array<char, 32> savedDigest{};
  int savedSort = 0;
  std::array<int, 4> savedGame{};
  float savedRatio = 0;
  std::u16string savedBase;
};
