// The slot viewer: the confirmation panel centred on the game with buttons hit only by the
// opaque pixels of their third cell, its decisions, and the slot details it draws from a page
// entry (thumbnail copy, number, date and time, day, time of day and text).
#include <gtest/gtest.h>

#include "data_screen_fixture.h"
#include "platform/fonts/fake/fake_fonts.h"

namespace {

using testing_support::At;

// Cell k of a strip of 4 x 4 cells is blue 16 k + 8, so that a blended copy still tells the cell.
std::vector<uint32_t> Cells(int n) {
  // Blue values lie 16 apart, so cell 2 is 40. At most 16 cells fit in the byte, the last being
  // 248.
  std::vector<uint32_t> colours;
  for (int k = 0; k < n; ++k) colours.push_back(0xFF000000u | static_cast<uint32_t>(16 * k + 8));
  return colours;
}
// The frame starts opaque black: -1 where nothing was drawn.
constexpr uint32_t kBlack = 0xFF000000u;
// Reverses Cells with room for blending: blue 28 to 43 reads as cell 2, whose exact value is 40.
// Cell 0 has blue 8, which keeps it apart from the black background.
int CellAt(const UDIB& s, int x, int y) {
  const uint32_t p = At(s, x, y);
  return p == kBlack ? -1 : static_cast<int>(((p & 0xFF) + 4) / 16);
}

// Adds two strips whose cells can be told apart by colour, and a black frame, so that CellAt
// reports which cell landed at a place or -1 for none.
class SlotViewerTest : public DataScreenTest {
 protected:
  void SetUp() override {
    DataScreenTest::SetUp();
    // The twelve cells are the digits 0 to 9, then the date separator in cell 10 and the time
    // separator in cell 11.
    Strip("numbers", 4, 4, Cells(12));
    Strip("cells", 4, 4, Cells(7));
    Section(u"slot viewer").Set(u"numbers", u"numbers");
    frame.Fill(nullptr, kBlack);
  }
  // The preview keeps its defaults, so a test fills in just the fields it wants drawn.
  SlotPageEntry Entry(int32_t slot) const {
    SlotPageEntry e;
    e.slot = slot;
    e.enabled = 1;
    return e;
  }
  USlotViewer viewer;
};

TEST_F(SlotViewerTest, ThePanelIsCentredAndOnlyTheOpaqueThirdCellIsAButton) {
  // Cell 2 of "hit button" is opaque only in its left half; cells 0 and 1 everywhere.
  std::vector<uint32_t> px;
  // Rows go in from the bottom, so y = 11 to 8, the third cell, come first. Its right half has
  // alpha 0x7F, which must not count as a hit.
  for (int y = 11; y >= 0; --y)
    for (int x = 0; x < 8; ++x) px.push_back(y < 8 ? 0xFF000031u : (x < 4 ? 0xFF000033u : 0x7F000033u));
  Picture("hit_button", testing_support::MakeBmp32(8, 12, px));
  Section(u"slot viewer").Set(u"ok", u"hit_button, 3, 4, 20");
  spare.Fill(nullptr, 0xFF0A0B0Cu);
  viewer.Open(Entry(1), &spare);
  ASSERT_TRUE(viewer.IsOpen());
  // A 40 x 30 panel centred on the 64 x 48 game starts at (12, 9). The button's configured (4, 20)
  // is relative to the panel, which puts it at (16, 29).
  EXPECT_EQ(viewer.Panel().offsetX, 12);
  EXPECT_EQ(viewer.Panel().offsetY, 9);
  EXPECT_EQ(viewer.OkButton().offsetX, 16);
  EXPECT_EQ(viewer.OkButton().offsetY, 29);

  // The first update reports a change and draws, with the spare surface showing around the panel.
  // The second finds the same hover state and returns false.
  EXPECT_TRUE(viewer.UpdateHover(frame, 0, 0));
  EXPECT_EQ(At(frame, 0, 0), 0xFF0A0B0Cu);
  EXPECT_EQ(At(frame, 12, 9), 0xFF445566u);
  EXPECT_FALSE(viewer.UpdateHover(frame, 1, 1)) << "still nothing hovered";
  // The ok button spans x = 16 to 23 but answers just up to 19, the end of its opaque half. Cancel
  // is opaque throughout, so its far corner at (47, 32) still hits.
  const struct {
    int x, y, hovered;
  } cases[] = {{16, 29, 0}, {19, 32, 0}, {20, 29, -1}, {23, 32, -1}, {15, 29, -1}, {40, 29, 1}, {47, 32, 1}};
  for (const auto& c : cases) {
    viewer.UpdateHover(frame, c.x, c.y);
    EXPECT_EQ(viewer.Hovered(), c.hovered) << c.x << ", " << c.y;
  }
  // The last case left cancel hovered, so moving to ok is a change and plays one sound.
  sound.sounds.clear();
  viewer.UpdateHover(frame, 16, 29);
  EXPECT_EQ(sound.sounds, std::vector<std::u16string>{u"check"});
  EXPECT_EQ(At(frame, 16, 29), 0xFF000031u) << "ok's hovered cell";
}

TEST_F(SlotViewerTest, DecideKeepsThePanelUntilAButtonIsHoveredAndCancelSaysSo) {
  viewer.Open(Entry(1), &spare);
  viewer.UpdateHover(frame, 0, 0);
  EXPECT_EQ(viewer.Decide(), -1);
  EXPECT_TRUE(viewer.IsOpen());
  viewer.UpdateHover(frame, kOkX, kButtonY);
  // Hovering played its own sound; clearing it leaves the list to show what Decide adds.
  sound.sounds.clear();
  EXPECT_EQ(viewer.Decide(), 0);
  EXPECT_FALSE(viewer.IsOpen());
  EXPECT_TRUE(sound.sounds.empty()) << "the core plays the ok sound";

  viewer.Open(Entry(1), &spare);
  viewer.UpdateHover(frame, kOkX, kButtonY);
  // Cancel answers 1 although ok is the hovered button.
  EXPECT_EQ(viewer.Cancel(), 1);
  EXPECT_FALSE(viewer.IsOpen());
  EXPECT_EQ(sound.sounds.back(), u"cancel");
}

TEST_F(SlotViewerTest, TheSlotNumberDateAndTimeAreDrawnCellByCell) {
  ConfigSection& s = Section(u"slot viewer");
  s.Set(u"slot no pos", u"30, 10");
  s.Set(u"slot no offset", u"-6");
  s.Set(u"date pos", u"0, 20");
  s.Set(u"date offset", u"5");
  s.Set(u"time pos", u"0, 30");
  s.Set(u"time offset", u"5");
  // The number is drawn from its last digit: 7 at x = 30, then 2 at 30 - 6 = 24. Nothing follows
  // at 18, so there is no leading zero.
  SlotPageEntry e = Entry(27);
  e.preview.date = u"2026/12/19";
  e.preview.time = u"10:2x";
  viewer.DrawSlotDetails(e, frame, nullptr);
  EXPECT_EQ(CellAt(frame, 30, 10), 7);
  EXPECT_EQ(CellAt(frame, 24, 10), 2);
  EXPECT_EQ(CellAt(frame, 18, 10), -1);
  const int date[] = {2, 0, 2, 6, 10, 1, 2, 10, 1, 9};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(CellAt(frame, 5 * i, 20), date[i]) << i;
  const int time[] = {1, 0, 11, 2, 2};  // any other character repeats the cell before it
  for (int i = 0; i < 5; ++i) EXPECT_EQ(CellAt(frame, 5 * i, 30), time[i]) << i;

  frame.Fill(nullptr, kBlack);
  viewer.DrawSlotDetails(Entry(0), frame, nullptr);  // an empty slot: no date, no time
  // Slot 0 still shows a single 0, not an empty place.
  EXPECT_EQ(CellAt(frame, 30, 10), 0);
  EXPECT_EQ(CellAt(frame, 24, 10), -1);
  EXPECT_EQ(CellAt(frame, 0, 20), -1);
  EXPECT_EQ(CellAt(frame, 0, 30), -1);
}

TEST_F(SlotViewerTest, TheDayComesFromRegisterZeroAndTheTimeOfDayFromRegisterOne) {
  ConfigSection& s = Section(u"slot viewer");
  s.Set(u"day sp", u"cells, 7, 50, 0");
  s.Set(u"week no", u"cells, 7, 50, 10");
  s.Set(u"week day", u"cells, 7, 55, 10");
  s.Set(u"day no", u"cells, 7, 50, 20");
  s.Set(u"day unit", u"cells, 7, 56, 20");
  s.Set(u"time zone", u"numbers");
  s.Set(u"time zone numbers", u"12");
  s.Set(u"time in game pos", u"0, 40");
  // In the expected columns -1 means nothing drawn. Day 9 is one week and two days, so cells 1 and
  // 2 appear. Day 23 with offset -4 puts 3 at x = 50 and 2 at 46, followed by the unit. The time
  // of day is drawn even when there is no day.
  const struct {
    const char* name;
    const char16_t *border, *offset;
    int32_t day, timeOfDay;
    int sp, week, weekDay, lastDigit, firstDigit, unit, zone;
  } cases[] = {
      {"a special day", u"7", u"0", 14, 3, 2, -1, -1, -1, -1, -1, 3},
      {"week and weekday", u"0", u"0", 9, -1, -1, 1, 2, -1, -1, -1, -1},
      {"day zero, no special days", u"0", u"0", 0, 0, -1, -1, -1, -1, -1, -1, 0},
      {"a day number", u"0", u"-4", 23, 11, -1, -1, -1, 3, 2, 0, 11},
      {"no day", u"7", u"0", -1, 1, -1, -1, -1, -1, -1, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.Set(u"day sp border", c.border);
    s.Set(u"day no offset", c.offset);
    // A viewer keeps its layout once loaded, so each case needs a new one to read the changed
    // border and offset.
    USlotViewer fresh;
    frame.Fill(nullptr, kBlack);
    SlotPageEntry e = Entry(1);
    e.preview.register0 = c.day;
    e.preview.register1 = c.timeOfDay;
    fresh.DrawSlotDetails(e, frame, nullptr);
    EXPECT_EQ(CellAt(frame, 50, 0), c.sp);
    EXPECT_EQ(CellAt(frame, 50, 10), c.week);
    EXPECT_EQ(CellAt(frame, 55, 10), c.weekDay);
    EXPECT_EQ(CellAt(frame, 50, 20), c.lastDigit);
    EXPECT_EQ(CellAt(frame, 46, 20), c.firstDigit);
    EXPECT_EQ(CellAt(frame, 56, 20), c.unit);
    EXPECT_EQ(CellAt(frame, 0, 40), c.zone);
  }
}

TEST_F(SlotViewerTest, TheThumbnailIsCopiedFromTheCanvasAndTheTextDrawnInItsArea) {
  platform::ScopedFakeFonts fakes;
  // The glyph fills its whole 4 x 4 box, so drawn text is sure to leave ink.
  fakes.fonts.AddFace(u"", 4)->Set(U'A', {{"####", "####", "####", "####"}, 0, 4, 4});
  ConfigSection& s = Section(u"slot viewer");
  s.Set(u"thumbnail", u"40, 30");
  s.Set(u"text area", u"0, 0, 32, 16");
  s.Set(u"font size", u"4, 4, 4");
  Section(u"data screen").Set(u"thumb interval x", u"2");
  Section(u"data screen").Set(u"thumb interval y", u"1");
  canvas.Fill(nullptr, 0xFF000000u);
  // The source is the entry's (10, 10) moved by the configured intervals 2 and 1, hence (12, 11).
  const ImageRect thumb{12, 11, kThumbW, kThumbH};
  canvas.Fill(&thumb, 0xFF405060u);
  SlotPageEntry e = Entry(1);
  e.thumbnailX = 10;
  e.thumbnailY = 10;
  viewer.DrawSlotDetails(e, frame, &canvas);
  EXPECT_EQ(At(frame, 40, 30), 0xFF405060u);
  EXPECT_EQ(At(frame, 47, 35), 0xFF405060u);
  // The copy is eight pixels wide: 47 is its last column and 48 is untouched.
  EXPECT_EQ(At(frame, 48, 35), kBlack);
  // Counts changed pixels in the text area alone; the thumbnail at (40, 30) lies outside it.
  auto inked = [&] {
    int n = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 32; ++x) n += At(frame, x, y) != kBlack;
    return n;
  };
  EXPECT_EQ(inked(), 0) << "no text";
  e.preview.text = u"AA";
  viewer.DrawSlotDetails(e, frame, &canvas);
  EXPECT_GT(inked(), 0);
}

TEST_F(SlotViewerTest, WithoutItsBaseNothingIsDrawnAndTheLayoutIsTriedAgain) {
  Section(u"slot viewer").Set(u"base", u"missing_panel");
  Section(u"slot viewer").Set(u"slot no pos", u"30, 10");
  // A failed load leaves the viewer without a layout, so the same viewer can pick up the corrected
  // base at its next draw.
  viewer.DrawSlotDetails(Entry(5), frame, nullptr);
  EXPECT_FALSE(viewer.IsLayoutLoaded());
  EXPECT_EQ(CellAt(frame, 30, 10), -1);
  Section(u"slot viewer").Set(u"base", u"panel");
  viewer.DrawSlotDetails(Entry(5), frame, nullptr);
  EXPECT_TRUE(viewer.IsLayoutLoaded());
  EXPECT_EQ(CellAt(frame, 30, 10), 5);
}

}  // namespace
