// The save/load screen over slot files of every kind: the sort orders, the pages with their
// thumbnails and markers, what a slot does on the save and on the load screen, the question
// before a file is overwritten, and the heads, pages and hit values that must not be trusted.
#include <gtest/gtest.h>

#include <filesystem>

#include "data_screen_fixture.h"

namespace {

using testing_support::At;

// Runs the save and load screen against slot files that are whole, missing, cut short or of
// another script build. Tests write the files and adjust the layout first, then open the screen,
// which sorts the slots, reads the heads of the current page and composes it. Choosing a place
// then leaves an id for the core, opens the confirmation panel, or changes the page or the sort
// order. The same screen is often opened again within a test, so the play flags are set back
// between rounds. Results are read from ids, page entries, pixels and sounds.
std::vector<int32_t> Slots(const std::vector<SlotSortRecord>& order) {
  std::vector<int32_t> out;
  for (const SlotSortRecord& r : order) out.push_back(r.slot);
  return out;
}

// Keeps the order of the places on the page, so the index is the position and the value the slot
// number behind it.
std::vector<int32_t> PageSlots(const UDataManager& screen) {
  std::vector<int32_t> out;
  for (const SlotPageEntry& e : screen.PageEntries()) out.push_back(e.slot);
  return out;
}

TEST(SlotSort, EachModeOrdersStablyAndEmptySlotsGoLast) {
  // The digits of date and time are joined into one number of 14 digits, which a double holds
  // exactly, so comparing keys compares times down to the second.
  EXPECT_EQ(SlotSortKey({u"2026/12/19", u"10:10:10"}), 20261219101010.0);
  // A preview without a date gives 0, the key that marks a slot as empty for the sort.
  EXPECT_EQ(SlotSortKey(SlotPreview{}), 0.0);
  // Pairs of slot and key. Slots 0 and 2 are empty, and their order in the results shows whether
  // ties stay stable.
  const std::vector<SlotSortRecord> records = {
      {0, 0}, {1, 20261219101010.0}, {2, 0}, {3, 20251231235959.0}, {4, 20261219101011.0}};
  const struct {
    int32_t mode;
    // Mode 0 sorts by slot, 1 by slot backwards, 2 oldest first and 3 newest first. In both time
    // modes the empty slots follow in the order they had. The unknown mode 7 gives the same order
    // as 1.
    std::vector<int32_t> expected;
  } cases[] = {
      {0, {0, 1, 2, 3, 4}}, {1, {4, 3, 2, 1, 0}}, {2, {3, 1, 4, 0, 2}}, {3, {4, 1, 3, 0, 2}}, {7, {4, 3, 2, 1, 0}},
  };
  for (const auto& c : cases) {
    // SortSlots works in place, and a stable result depends on the order it starts from, so each
    // mode gets a fresh copy.
    std::vector<SlotSortRecord> order = records;
    SortSlots(order, c.mode);
    EXPECT_EQ(Slots(order), c.expected) << "mode " << c.mode;
  }
}

// WriteSlots is called by the tests and not by a SetUp, so a test can also start without these
// files or write its own.
class DataManagerTest : public DataScreenTest {
 protected:
  // Slot 0 the auto save, 1 and 4 saved, 2 missing, 3 of another script build, 5 cut short.
  void WriteSlots() {
    WriteSlot(0, SlotBytes("2026/12/18 09:00:00", u"", 0xFF0000C0u));
    WriteSlot(1, SlotBytes("2026/12/19 10:10:10", u"", 0xFF00A0B0u));
    // The file is complete, but its digest differs from this game's, which makes it used yet not
    // valid.
    WriteSlot(3, SlotBytes("2026/12/19 11:00:00", u"", 0xFF00A0B0u, -1, "ffffffffffffffffffffffffffffffff"));
    WriteSlot(4, SlotBytes("2025/01/01 00:00:01", u"", 0xFF00C000u));
    std::vector<uint8_t> cut = SlotBytes("2026/12/19 12:00:00");
    // The digest takes 32 bytes and the length 4, so 40 bytes end four bytes into the thumbnail.
    cut.resize(40);
    WriteSlot(5, cut);
  }
};

TEST_F(DataManagerTest, ThePageShowsTheThumbnailsAndMarksWhatCannotBeChosen) {
  // A see-through page: a missing file's thumbnail place is made opaque.
  backdrop.Fill(nullptr, 0x00336699u);
  WriteSlots();
  UDataManager screen;
  ASSERT_TRUE(Open(screen, kScreenSave));
  EXPECT_EQ(OpenScreenId(GetPlayFlags().current), static_cast<uint32_t>(kScreenSave));
  // The order covers missing files as well: six slots, three to a page, give pages 0 and 1.
  EXPECT_EQ(screen.SortOrder().size(), 6u);
  EXPECT_EQ(PageSlots(screen), (std::vector<int32_t>{0, 1, 2}));
  const uint32_t page = At(canvas, 15, 20);  // the save base, outside every thumbnail
  // The marker covers the corner of the thumbnail; the pixel at (3, 3) still shows the picture.
  EXPECT_EQ(ThumbPixel(0), kAutoOnly) << "the auto save cannot be saved into";
  EXPECT_EQ(ThumbPixel(0, 3, 3), 0xFF0000C0u);
  EXPECT_EQ(ThumbPixel(1), 0xFF00A0B0u);
  EXPECT_EQ(ThumbPixel(1, 7, 5), 0xFF00A0B0u);
  EXPECT_EQ(ThumbPixel(2), kNoData);
  EXPECT_EQ(ThumbPixel(2, 3, 3), page | 0xFF000000u) << "a missing file: only the alpha is set";
  const std::vector<SlotPageEntry>& e = screen.PageEntries();
  EXPECT_FALSE(e[0].enabled);
  EXPECT_TRUE(e[1].enabled && e[1].valid && e[1].used);
  EXPECT_EQ(e[1].preview.date, u"2026/12/19");
  EXPECT_EQ(e[1].preview.time, u"10:10:10");
  // On the save screen a missing file is a place to save into, so it can be chosen although there
  // is nothing to read.
  EXPECT_TRUE(e[2].enabled && !e[2].valid && !e[2].used);
  EXPECT_EQ(e[2].preview.date, u"----/--/--");
  EXPECT_EQ(e[2].preview.register0, -1);

  // Start composes the screen again for the new page without another Open.
  screen.SetPage(1);
  ASSERT_TRUE(screen.Start(kScreenSave));
  EXPECT_EQ(PageSlots(screen), (std::vector<int32_t>{3, 4, 5}));
  // Places 0 and 2 hold slots 3 and 5; slot 4 between them is a good save.
  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    const SlotPageEntry& entry = screen.PageEntries()[static_cast<std::size_t>(i)];
    EXPECT_TRUE(entry.enabled && entry.used && !entry.valid);
    // The thumbnail place was not made opaque here as it is for a missing file, so just the
    // marker's colour is compared.
    EXPECT_EQ(ThumbPixel(i) & 0xFFFFFFu, kNoData & 0xFFFFFFu);
    EXPECT_EQ(ThumbPixel(i, 3, 3), page) << "a file of another build or a broken one leaves the page alone";
  }
}

TEST_F(DataManagerTest, TheSaveScreenAsksBeforeAnyFileIsOverwritten) {
  WriteSlots();
  UDataManager screen;
  const struct {
    const char* name;
    // The slot is page * 3 + position: page 1, position 2 is slot 5.
    int32_t page, position;
    // Where the question comes up, the id is still the position on the page, 0 to 2. It becomes
    // kActionSlot plus the slot once no question stands in the way.
    int32_t expected;  // the id left for the core
    bool asks;
  } cases[] = {
      {"empty slot", 0, 2, kActionSlot + 2, false},
      {"saved slot", 0, 1, 1, true},
      {"another build's slot", 1, 0, 0, true},
      {"broken slot", 1, 2, 2, true},
      {"auto save", 0, 0, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Open(screen, kScreenSave, c.page));
    EXPECT_EQ(Choose(screen, 20 * c.position + 2, 2), c.expected);
    EXPECT_EQ(screen.Viewer().IsOpen(), c.asks);
    // Closes the panel, so that the next round starts without one.
    if (c.asks) screen.Viewer().Cancel();
    // Open marked the screen as open in these flags; clearing them lets the next round open it
    // anew.
    GetPlayFlags().current = 0;
  }
}

TEST_F(DataManagerTest, TheConfirmationSavesOnOkAndCancelClosesOnlyItself) {
  WriteSlots();
  UDataManager screen;
  ASSERT_TRUE(Open(screen, kScreenSave));
  ASSERT_EQ(Choose(screen, 22, 2), 1);
  ASSERT_TRUE(screen.Viewer().IsOpen());
  MoveCursor(2, 2);  // nothing of the panel
  EXPECT_TRUE(screen.Update(frame));
  EXPECT_EQ(At(frame, 12, 9), 0xFF445566u) << "the panel centred on the game";
  EXPECT_EQ(At(frame, 0, 0), At(spare, 0, 0)) << "over the screen as last drawn";
  screen.Act();  // nothing hovered: the panel stays
  EXPECT_TRUE(screen.Viewer().IsOpen());
  // The screen keeps the chosen position while the panel is up, and ok needs it to tell which slot
  // to save.
  EXPECT_EQ(screen.GetSelectedId(), 1);

  MoveCursor(kOkX, kButtonY);
  EXPECT_TRUE(screen.Update(frame));
  EXPECT_EQ(At(frame, 16, 29), 0xFF000032u) << "ok hovered";
  screen.Act();
  // Ok turns position 1 of page 0 into slot 1 and hands it on as kActionSlot + 1.
  EXPECT_EQ(screen.GetSelectedId(), kActionSlot + 1);
  EXPECT_FALSE(screen.Viewer().IsOpen());

  // After ok the id is waiting for the core, so the screen is started again before the next
  // choice.
  ASSERT_TRUE(screen.Start(kScreenSave));
  ASSERT_EQ(Choose(screen, 22, 2), 1);
  // Choosing the slot makes sounds of its own; with those removed, the check below sees the cancel
  // alone.
  sound.sounds.clear();
  screen.SetSelectedId(kActionBack);  // the cancel input
  screen.Act();
  EXPECT_EQ(screen.GetSelectedId(), kActionNone);
  EXPECT_FALSE(screen.Viewer().IsOpen());
  EXPECT_EQ(sound.sounds, std::vector<std::u16string>{u"cancel"});

  // A cancelled question leaves the screen ready for the same slot, with no new Start.
  ASSERT_EQ(Choose(screen, 22, 2), 1);
  // The panel's own cancel button takes a different way in from the cancel input above, but has to
  // end in the same state.
  MoveCursor(kCancelX, kButtonY);
  screen.Update(frame);
  screen.Act();
  EXPECT_EQ(screen.GetSelectedId(), kActionNone);
  EXPECT_FALSE(screen.Viewer().IsOpen());
}

TEST_F(DataManagerTest, TheLoadScreenLoadsOnlyFilesOfThisGame) {
  WriteSlots();
  UDataManager screen;
  const struct {
    const char* name;
    // A file that cannot be loaded gives -1, so nothing is passed on to the core. Page 1, position
    // 1 gives slot 4.
    int32_t page, position, expected;
  } cases[] = {
      {"auto save", 0, 0, kActionSlot + 0}, {"saved slot", 0, 1, kActionSlot + 1},
      {"missing", 0, 2, -1},                {"another build's slot", 1, 0, -1},
      {"broken slot", 1, 2, -1},            {"saved on page 1", 1, 1, kActionSlot + 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Open(screen, kScreenLoad, c.page));
    EXPECT_EQ(Choose(screen, 20 * c.position + 2, 2), c.expected);
    EXPECT_FALSE(screen.Viewer().IsOpen());
    GetPlayFlags().current = 0;
  }
  ASSERT_TRUE(Open(screen, kScreenLoad));
  EXPECT_EQ(ThumbPixel(0), 0xFF0000C0u) << "the auto save with data is a slot like any other";
  EXPECT_EQ(ThumbPixel(2), kNoData);
  GetPlayFlags().current = 0;
  // With its file gone, slot 0 gets the auto save marker on the load screen too.
  std::filesystem::remove(dir.Path() + "/save/no000");
  ASSERT_TRUE(Open(screen, kScreenLoad));
  EXPECT_EQ(ThumbPixel(0), kAutoOnly);
}

TEST_F(DataManagerTest, SlotHeadsAreReadOnlyWhereTheyFitTheFile) {
  const std::vector<uint8_t> whole = SlotBytes("2026/12/19 10:10:10", u"【案内人】こんにちは");
  // The file is laid out as digest (32 bytes), length (4), thumbnail, preview. Each variant below
  // breaks one of these parts.
  std::vector<uint8_t> noThumbnail(whole.begin(), whole.begin() + 32);
  // The length counts thumbnail and preview together, so without a thumbnail it is the size of the
  // preview alone.
  testing_support::PutU32(noThumbnail, kSlotPreviewSize);
  const std::size_t thumb = static_cast<std::size_t>(kThumbW) * kThumbH * 4;
  noThumbnail.insert(noThumbnail.end(), whole.begin() + 36 + thumb, whole.end());
  std::vector<uint8_t> endless = whole;
  std::vector<uint8_t> tooShort = whole;
  // The four length bytes are taken out and others put in at the same place, so the rest of the
  // file keeps its offsets.
  for (auto* bytes : {&endless, &tooShort}) bytes->erase(bytes->begin() + 32, bytes->begin() + 36);
  // Little-endian 0xFFFFFFF0: far past the end when unsigned, negative when signed. Neither
  // reading may be used as a size.
  endless.insert(endless.begin() + 32, {0xF0, 0xFF, 0xFF, 0xFF});
  // The text starts at byte 72 of the preview and holds 256 units of two bytes, 584 in all, so 583
  // is one byte short.
  tooShort.insert(tooShort.begin() + 32, {0x47, 0x02, 0x00, 0x00});  // 583
  std::vector<uint8_t> unterminated = whole;
  // Fills the text to the end of the preview with the two-byte unit for x, so no terminator is
  // left to stop the reader.
  for (std::size_t i = 36 + thumb + 72; i < 36 + thumb + kSlotPreviewSize; i += 2) {
    unterminated[i] = 'x';
    unterminated[i + 1] = 0;
  }
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    // Used means that there is a file, valid that its head could be read and belongs to this game.
    bool used, valid;
    std::size_t thumbnailBytes;
  } cases[] = {
      {"whole", whole, true, true, thumb},
      {"saved without a thumbnail", noThumbnail, true, true, 0},
      {"length past the file", endless, true, false, 0},
      {"length too short for the preview", tooShort, true, false, 0},
      {"cut in the thumbnail", std::vector<uint8_t>(whole.begin(), whole.begin() + 100), true, false, 0},
      {"cut in the digest", std::vector<uint8_t>(whole.begin(), whole.begin() + 10), true, false, 0},
      {"text without its NUL", unterminated, true, true, thumb},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSlot(7, c.bytes);
    const SlotFileHead head = ReadSlotFileHead(7, true);
    EXPECT_EQ(head.used, c.used);
    EXPECT_EQ(head.valid, c.valid);
    EXPECT_EQ(head.thumbnail.size(), c.thumbnailBytes);
    if (c.valid) {
      EXPECT_EQ(head.preview.date, u"2026/12/19");
    }
  }
  // Depends on the last case of the table, the unterminated text, still being in slot 7. The read
  // stops at 256 units.
  EXPECT_EQ(ReadSlotFileHead(7, true).preview.text, std::u16string(256, u'x'));
  WriteSlot(7, whole);
  EXPECT_EQ(ReadSlotFileHead(7, false).preview.text, u"【案内人】こんにちは");
  // With false the preview is still read, but the thumbnail is left out.
  EXPECT_TRUE(ReadSlotFileHead(7, false).thumbnail.empty());
  EXPECT_FALSE(ReadSlotFileHead(8, true).used);
}

TEST_F(DataManagerTest, ThumbnailsPartlyOffTheScreenAreClipped) {
  ConfigSection& s = Section(u"data screen");
  // The thumbnail sits at (1, 2) from the slot's place, so -5, -4 puts it at -4, -2 and half its
  // columns fall off the left edge.
  s.Set(u"slot1 pos", u"-5, -4");
  s.Set(u"slot2 pos", u"60, 44");
  WriteSlot(1, SlotBytes("2026/12/19 10:10:10", u"", 0xFF112233u));
  WriteSlot(2, SlotBytes("2026/12/19 10:10:11", u"", 0xFF445566u));
  UDataManager screen;
  ASSERT_TRUE(Open(screen, kScreenLoad));
  // Slot 1 at (-4, -2): its visible part is 4 x 4 at the corner.
  EXPECT_EQ(At(canvas, 0, 0), 0xFF112233u);
  EXPECT_EQ(At(canvas, 3, 3), 0xFF112233u);
  // The first column past the visible part, which shows that the clipped row was not drawn at its
  // full width.
  EXPECT_EQ(At(canvas, 4, 0), kLoadBase);
  // Slot 2 at (61, 46): three columns of two rows.
  EXPECT_EQ(At(canvas, 61, 46), 0xFF445566u);
  EXPECT_EQ(At(canvas, 63, 47), 0xFF445566u);
  EXPECT_EQ(At(canvas, 60, 46), kLoadBase);
}

TEST_F(DataManagerTest, PageAndSortButtonsChangeThePage) {
  WriteSlots();
  UDataManager screen;
  ASSERT_TRUE(Open(screen, kScreenLoad));
  EXPECT_EQ(Choose(screen, 9, 31), -1);  // page button 101
  EXPECT_EQ(screen.GetPage(), 1);
  EXPECT_EQ(PageSlots(screen), (std::vector<int32_t>{3, 4, 5}));
  EXPECT_EQ(ThumbPixel(1), 0xFF00C000u);
  // A button that changes the page clears the id to -1; this one leaves its id in place.
  EXPECT_EQ(Choose(screen, 9, 31), 101) << "the page shown: nothing to do";
  EXPECT_EQ(screen.GetPage(), 1);

  EXPECT_EQ(Choose(screen, 29, 31), -1);  // sort button 3: newest first
  EXPECT_EQ(GetSystemParameter().saveSortMode, 3);
  // A new order moves the slots between pages, so sorting goes back to the first page.
  EXPECT_EQ(screen.GetPage(), 0);
  // Slots 2, 3 and 5 have no usable date, being missing, of another build and broken, so they come
  // last in the order they had.
  EXPECT_EQ(Slots(screen.SortOrder()), (std::vector<int32_t>{1, 0, 4, 2, 3, 5}));
  EXPECT_EQ(ThumbPixel(0), 0xFF00A0B0u);
  Choose(screen, 25, 31);  // sort button 2: oldest first, from the present order
  EXPECT_EQ(Slots(screen.SortOrder()), (std::vector<int32_t>{4, 0, 1, 2, 3, 5}));

  GetPlayFlags().current = 0;
  // A sort mode stored earlier is applied by Open itself, without a click on a button.
  GetSystemParameter().saveSortMode = 1;
  ASSERT_TRUE(Open(screen, kScreenLoad));
  EXPECT_EQ(Slots(screen.SortOrder()), (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));
}

TEST_F(DataManagerTest, PagesHitValuesAndLayoutsOutsideTheSlotsSelectNothing) {
  WriteSlots();
  {
    UDataManager screen;
    // Six slots at three to a page leave 0 and 1 as the usable pages; 2 is the first one past the
    // end.
    for (int32_t p : {7, -1, 2}) {
      ASSERT_TRUE(Open(screen, kScreenLoad, p));
      EXPECT_EQ(screen.GetPage(), 0) << p;
      GetPlayFlags().current = 0;
    }
    ASSERT_TRUE(Open(screen, kScreenLoad));
    sound.sounds.clear();
    EXPECT_EQ(Choose(screen, 61, 1), -1) << "hit value 50: past the slots";
    EXPECT_EQ(Choose(screen, 61, 21), -1) << "hit value 200";
    // A hit value that leads to no slot is treated as empty ground, so it makes no hover sound
    // either.
    EXPECT_TRUE(sound.sounds.empty());
  }
  const struct {
    const char* name;
    const char16_t *key, *value;
    // On page 1 the places hold slots 3, 4 and 5. Just slot 4 can be loaded, so the first and last
    // are -1 whatever the layout says.
    std::vector<int32_t> expected;  // at the three slot places of page 1
  } layouts[] = {
      {"no pages", u"page max", u"0", {-1, -1, -1}},
      {"no slots", u"data slots", u"0", {-1, -1, -1}},
      {"fewer places than slots", u"slot2 pos", u"", {-1, kActionSlot + 4, -1}},
  };
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.name);
    GetPlayFlags().current = 0;
    // Writes the whole layout again, so the key changed in the previous round is back to normal.
    WriteLayout();
    Section(u"data screen").Set(l.key, l.value);
    UDataManager screen;
    ASSERT_TRUE(Open(screen, kScreenLoad, 1));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Choose(screen, 20 * i + 2, 2), l.expected[static_cast<std::size_t>(i)]) << i;
  }
}

TEST_F(DataManagerTest, ModeButtonsThatCannotLeadAnywhereAreDisabled) {
  const struct {
    const char* name;
    int32_t screen;
    int coreMode;
    uint32_t flags;
    // The id expected when the cursor is on that button, with -1 for a button that is disabled.
    int32_t save, load, status;
  } cases[] = {
      {"save screen", kScreenSave, 1, 0, -1, kActionToLoad, kActionToStatus},
      {"load screen", kScreenLoad, 1, 0, kActionToSave, -1, kActionToStatus},
      {"title", kScreenLoad, 6, 0, -1, -1, -1},
      {"replay", kScreenLoad, 1, kPlayReplay, -1, -1, -1},
  };
  UDataManager screen;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before Open, since the replay flag decides which buttons are enabled; the assignment
    // also drops the open mark of the last round.
    GetPlayFlags().current = c.flags;
    GetSystemParameter().coreMode = c.coreMode;
    ASSERT_TRUE(Open(screen, c.screen));
    MoveCursor(1, 41);
    screen.Update(frame);
    EXPECT_EQ(screen.GetSelectedId(), c.save);
    MoveCursor(9, 41);
    screen.Update(frame);
    EXPECT_EQ(screen.GetSelectedId(), c.load);
    MoveCursor(25, 41);
    screen.Update(frame);
    EXPECT_EQ(screen.GetSelectedId(), c.status);
    // The config button stays available in all four cases, so it serves as the check that hovering
    // works at all.
    MoveCursor(17, 41);
    screen.Update(frame);
    EXPECT_EQ(screen.GetSelectedId(), kActionToConfig);
    EXPECT_EQ(At(frame, 16, 40), 0xFF000022u) << "hovered";
    screen.Act();
    EXPECT_EQ(screen.GetSelectedId(), kActionToConfig) << "left for the core";
  }
}

TEST_F(DataManagerTest, HoverDrawsTheSelectFrameOnceAndKeepsTheFrameInTheSpareLayer) {
  WriteSlots();
  UDataManager screen;
  ASSERT_TRUE(Open(screen, kScreenSave));
  sound.sounds.clear();
  MoveCursor(22, 2);
  EXPECT_TRUE(screen.Update(frame));
  EXPECT_EQ(screen.GetSelectedId(), 1);
  EXPECT_EQ(At(frame, 20, 0), 0xFFFFFFFFu);
  EXPECT_EQ(At(frame, 0, 30), 0xFF000002u) << "the current page";
  EXPECT_EQ(At(frame, 16, 30), 0xFF000012u) << "the current sort mode";
  EXPECT_EQ(At(frame, 0, 40), 0xFF000023u) << "save mode on the save screen";
  // The spare layer holds the frame with the hover in it, and the confirmation panel is later
  // drawn over that copy.
  EXPECT_EQ(At(spare, 20, 0), 0xFFFFFFFFu);
  EXPECT_EQ(sound.sounds, std::vector<std::u16string>{u"check"});
  GetSystemParameter().frameChanged = 0;
  screen.Update(frame);
  EXPECT_EQ(GetSystemParameter().frameChanged, 0) << "the same slot: nothing drawn";
  MoveCursor(2, 2);  // the auto save cannot be hovered on the save screen
  screen.Update(frame);
  EXPECT_EQ(screen.GetSelectedId(), -1);
  // The corner of the first slot shows the plain base, so no select frame was drawn around the
  // auto save.
  EXPECT_EQ(At(frame, 0, 0), kSaveBase);
}

TEST_F(DataManagerTest, AMissingPageButtonFailsTheOpenUntilItLoads) {
  // No picture of this name is registered, so the button cannot load and Open as a whole fails.
  Section(u"data screen").Set(u"page button1", u"missing_picture, 3, 8, 30");
  UDataManager screen;
  EXPECT_FALSE(Open(screen, kScreenSave));
  EXPECT_FALSE(screen.IsLoaded());
  // A failed Open must not leave the screen marked as open in the play flags.
  EXPECT_EQ(OpenScreenId(GetPlayFlags().current), 0u);
  // The same object is opened again, so the failed attempt must not have left it half loaded.
  Section(u"data screen").Set(u"page button1", u"page, 3, 8, 30");
  EXPECT_TRUE(Open(screen, kScreenSave));
  EXPECT_TRUE(screen.IsLoaded());
}

TEST_F(DataManagerTest, PageButtonsCountFromNoBegin) {
  Section(u"data screen").Set(u"no begin", u"90");
  // Hit value 91 is now page button 1. Value 101, which meant that button in the usual layout,
  // stays in the table to show that it no longer does.
  HitTable("hit", kGameW, kGameH, {{0, 30, 4, 4, 90}, {8, 30, 4, 4, 91}, {8, 20, 4, 4, 101}});
  UDataManager screen;
  ASSERT_TRUE(Open(screen, kScreenLoad));
  // The id is left as it was and the page does not change.
  EXPECT_EQ(Choose(screen, 9, 21), 101) << "no page button there";
  EXPECT_EQ(screen.GetPage(), 0);
  Choose(screen, 9, 31);
  EXPECT_EQ(screen.GetPage(), 1);
}

}  // namespace
