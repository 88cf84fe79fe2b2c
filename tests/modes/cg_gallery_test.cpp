// The CG gallery: reading cg.dat (refusing truncated ones whole, keeping bad image numbers unseen), seen flags by exact name,
// the sticky completion cache, the view window's cursor and the completion percentages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/cg_gallery.h"
#include "script/save_stream.h"
#include "support/gallery_builder.h"
#include "support/temp_dir.h"

namespace {

using testing_support::BuildCgDat;
using testing_support::CgDatEntry;
using testing_support::CgDatPages;

// Builds an entry of kind 0 with no variations, the plain case in which completion depends on
// nothing but the listed images. An empty list is allowed and gives an entry that counts as
// complete.
CgDatEntry Images(std::vector<uint32_t> images) { return CgDatEntry{0, std::move(images), {}}; }

// The fatal assertion returns from this helper alone, so a calling test runs on after a refused
// file and its later checks fail as well.
void LoadBytes(CCGGallery& gallery, const std::vector<uint8_t>& bytes) {
  ASSERT_TRUE(gallery.Parse(bytes.data(), bytes.size()));
}

// Reads the flags through the save path, because the saved block holds one byte per image record
// in file order. A test can therefore compare the whole set at once, and an empty result means
// there are no records.
std::vector<uint8_t> Seen(const CCGGallery& gallery) {
  SaveWriter out;
  gallery.SaveSeen(out);
  return out.Bytes();
}

TEST(CGGallery, ReadsTheDocumentedSmallestFile) {
  testing_support::TempDir dir;
  const std::vector<uint8_t> bytes = {0x01, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00,
                                      0x00, 0x00, 0x01, 0x00, 0x41, 0x00, 0x00, 0x00};
  dir.WriteFile("cg.dat", bytes);
  CCGGallery gallery;
  ASSERT_TRUE(gallery.Load(u"cg.dat"));
  EXPECT_EQ(gallery.PageCount(), 1u);
  EXPECT_EQ(gallery.GroupCount(0), 1u);
  CGEntry* entry = gallery.GetEntry(0, 0, 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->kind, 0);
  EXPECT_EQ(entry->images, std::vector<uint32_t>{0});
  EXPECT_TRUE(entry->variations.empty());
  EXPECT_EQ(gallery.ImageName(0), u"A");
  EXPECT_EQ(Seen(gallery), std::vector<uint8_t>{0});
  // The question is asked once before the image is seen and once after. The change from false to
  // true shows that an incomplete answer is not kept, unlike a complete one.
  EXPECT_FALSE(gallery.HasComplete(0, 0));
  EXPECT_TRUE(gallery.MarkSeen(u"A"));
  EXPECT_TRUE(gallery.HasComplete(0, 0));
}

TEST(CGGallery, MissingFileLeavesAnEmptyGallery) {
  testing_support::TempDir dir;
  CCGGallery gallery;
  EXPECT_FALSE(gallery.Load(u"cg.dat"));
  EXPECT_FALSE(gallery.Load(nullptr));
  EXPECT_EQ(gallery.PageCount(), 0u);
  // With no entries the percentage is 0, so the division by the entry count has to be guarded.
  EXPECT_EQ(gallery.TotalPercent(), 0);
  EXPECT_FALSE(gallery.MarkSeen(u"A"));
  EXPECT_TRUE(Seen(gallery).empty());
}

TEST(CGGallery, SeenByExactStoredNameOnly) {
  CCGGallery gallery;
  // A leading star marks a record as seen from the start. ImageName drops the star, but MarkSeen
  // compares with the stored name, so u"*X" matches and u"X" does not. The doubled u"ev01" checks
  // which of two equal records gets the flag.
  LoadBytes(gallery, BuildCgDat({{{Images({0, 1})}}}, {u"*X", u"ev01", u"ev01", u"EV02"}));
  EXPECT_EQ(Seen(gallery), (std::vector<uint8_t>{1, 0, 0, 0}));
  EXPECT_EQ(gallery.ImageName(0), u"X");
  EXPECT_EQ(gallery.ImageName(1), u"ev01");
  EXPECT_EQ(gallery.ImageName(99), u"");
  EXPECT_FALSE(gallery.MarkSeen(u"X"));
  EXPECT_FALSE(gallery.MarkSeen(u"ev02"));
  EXPECT_FALSE(gallery.MarkSeen(u"ev0"));
  EXPECT_TRUE(gallery.MarkSeen(u"*X"));
  EXPECT_TRUE(gallery.MarkSeen(u"ev01"));
  EXPECT_EQ(Seen(gallery), (std::vector<uint8_t>{1, 1, 0, 0}));  // the first of the two only
  gallery.UnlockAll();
  EXPECT_EQ(Seen(gallery), (std::vector<uint8_t>{1, 1, 1, 1}));
}

TEST(CGGallery, PercentagesTruncateAfterDividing) {
  struct Case {
    int entries;
    int complete;
    int32_t percent;
  };
  // The case 29 of 100 pins the order of the arithmetic. Dividing first gives a double just under
  // 0.29, and times 100 that is cut to 28, while 29 * 100 / 100 in integers would give 29.
  // Likewise 2 of 3 is cut to 66, not rounded to 67.
  const Case cases[] = {{3, 1, 33}, {3, 2, 66}, {3, 0, 0}, {3, 3, 100}, {100, 29, 28}, {0, 0, 0}};
  for (const Case& c : cases) {
    // Entry i shows image i; the first `complete` images are seen from the start.
    std::vector<CgDatEntry> group;
    std::vector<std::u16string> names;
    for (int i = 0; i < c.entries; ++i) {
      group.push_back(Images({static_cast<uint32_t>(i)}));
      // Letter and digit together keep the names distinct beyond 26 entries: i = 28 gives "c1",
      // with a star in front when 29 entries are to be complete.
      names.push_back((i < c.complete ? u"*" : u"") + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                      std::u16string(1, static_cast<char16_t>(u'0' + i / 26)));
    }
    CCGGallery gallery;
    LoadBytes(gallery, BuildCgDat({{group}}, names));
    // The file has one page with one group, so the page and the total must agree.
    EXPECT_EQ(gallery.PagePercent(0), c.percent) << c.complete << " of " << c.entries;
    EXPECT_EQ(gallery.TotalPercent(), c.percent) << c.complete << " of " << c.entries;
  }
  CCGGallery empty;
  EXPECT_EQ(empty.TotalPercent(), 0);
  EXPECT_EQ(empty.PagePercent(0), 0);
}

TEST(CGGallery, TotalSumsEveryPageAndEntriesWithoutImagesAreComplete) {
  CCGGallery gallery;
  // Page 0: one entry needing image 0 (unseen). Page 1: two groups, one empty entry each.
  LoadBytes(gallery, BuildCgDat({{{Images({0})}}, {{Images({})}, {Images({})}}}, {u"a"}));
  EXPECT_EQ(gallery.PagePercent(0), 0);
  EXPECT_EQ(gallery.PagePercent(1), 100);
  EXPECT_EQ(gallery.PagePercent(2), 0);
  EXPECT_EQ(gallery.PagePercent(-1), 0);
  // Two of the three entries are complete, which gives 66. Averaging the page percentages 0 and
  // 100 would give 50, so the total has to be taken over entries.
  EXPECT_EQ(gallery.TotalPercent(), 66);
  // Starts at a value that no group here has, to show that CountComplete writes the output itself,
  // including a 0 for a group that does not exist.
  uint32_t entries = 7;
  EXPECT_EQ(gallery.CountComplete(1, 1, entries), 1u);
  EXPECT_EQ(entries, 1u);
  EXPECT_EQ(gallery.CountComplete(1, 2, entries), 0u);
  EXPECT_EQ(entries, 0u);
  EXPECT_EQ(gallery.CountComplete(-1, 0, entries), 0u);
  EXPECT_EQ(gallery.GroupCount(1), 2u);
  EXPECT_EQ(gallery.GroupCount(-1), 0u);
  EXPECT_EQ(gallery.GetEntry(0, 0, 1), nullptr);
  EXPECT_EQ(gallery.GetEntry(0, -1, 0), nullptr);
  EXPECT_EQ(gallery.GetEntry(1, 1, -1), nullptr);
}

TEST(CGGallery, CompletionStaysAfterTheSeenFlagsAreReadBack) {
  CCGGallery gallery;
  LoadBytes(gallery, BuildCgDat({{{Images({0, 1})}}}, {u"a", u"b"}));
  gallery.UnlockAll();
  EXPECT_TRUE(gallery.HasComplete(0, 0));
  // Reading this block clears the flag of image 1, which the entry needs. Working completion out
  // afresh from the flags would now give false, so the last check passes only if the earlier
  // complete answer is kept.
  const std::vector<uint8_t> block = {1, 0};
  SaveReader in(block);
  ASSERT_TRUE(gallery.LoadSeen(in));
  EXPECT_EQ(Seen(gallery), (std::vector<uint8_t>{1, 0}));
  EXPECT_TRUE(gallery.HasComplete(0, 0));
}

TEST(CGGallery, SeenBlockIsOneBytePerRecord) {
  CCGGallery gallery;
  LoadBytes(gallery, BuildCgDat({}, {u"a", u"*b", u"c"}));
  EXPECT_EQ(Seen(gallery), (std::vector<uint8_t>{0, 1, 0}));
  // Four bytes for three records: LoadSeen must stop at position 3 and leave 0xEE for whatever is
  // read next. The 7 shows that a flag is not reduced to 0 or 1.
  const std::vector<uint8_t> block = {7, 0, 1, 0xEE};
  SaveReader in(block);
  ASSERT_TRUE(gallery.LoadSeen(in));
  EXPECT_EQ(in.Position(), 3u);
  EXPECT_EQ(Seen(gallery), (std::vector<uint8_t>{7, 0, 1}));  // stored as read

  // A block shorter than the records is refused and changes no flag.
  const std::vector<uint8_t> shortBytes = {0, 0};
  SaveReader shortBlock(shortBytes);
  EXPECT_FALSE(gallery.LoadSeen(shortBlock));
  EXPECT_FALSE(shortBlock.Good());
  EXPECT_EQ(Seen(gallery), (std::vector<uint8_t>{7, 0, 1}));
}

// Group 0: entries 0 and 2 complete, 1 not. Group 1: nothing complete. Page 1, group 0: one.
std::vector<uint8_t> NavigationFile() {
  // Image 1 is the one image not seen from the start, so an entry is incomplete exactly when it
  // lists image 1.
  return BuildCgDat({{{Images({0}), Images({1}), Images({0, 2})}, {Images({1}), Images({1})}},
                     {{Images({2})}}},
                    {u"*a", u"b", u"*c"});
}

TEST(CGGallery, EntriesStepOverIncompleteOnes) {
  CCGGallery gallery;
  LoadBytes(gallery, NavigationFile());
  EXPECT_EQ(gallery.CurrentEntry(), nullptr);
  EXPECT_EQ(gallery.ClearSelection(), -1);
  // Completion is asked for before the group is selected, as the next test does with TotalPercent.
  // Keep that order, since selecting and stepping depend on which entries are known to be
  // complete.
  ASSERT_TRUE(gallery.HasComplete(0, 0));
  ASSERT_TRUE(gallery.SelectGroup(0, 0));
  EXPECT_EQ(gallery.CurrentEntryIndex(), 0);
  EXPECT_EQ(gallery.EntryCount(), 3u);
  EXPECT_EQ(gallery.CurrentEntry(), gallery.GetEntry(0, 0, 0));
  ASSERT_TRUE(gallery.NextEntry());
  EXPECT_EQ(gallery.CurrentEntryIndex(), 2);
  // A failed step still moves the cursor, to one past the last entry (3 of 3), where CurrentEntry
  // is null. Further steps forward stay there, and PrevEntry can come back to entry 2. At the
  // front the resting place is -1.
  EXPECT_FALSE(gallery.NextEntry());
  EXPECT_EQ(gallery.CurrentEntryIndex(), 3);
  EXPECT_EQ(gallery.CurrentEntry(), nullptr);
  EXPECT_FALSE(gallery.NextEntry());
  EXPECT_EQ(gallery.CurrentEntryIndex(), 3);
  ASSERT_TRUE(gallery.PrevEntry());
  EXPECT_EQ(gallery.CurrentEntryIndex(), 2);
  ASSERT_TRUE(gallery.PrevEntry());
  EXPECT_EQ(gallery.CurrentEntryIndex(), 0);
  EXPECT_FALSE(gallery.PrevEntry());
  EXPECT_EQ(gallery.CurrentEntryIndex(), -1);
  EXPECT_FALSE(gallery.PrevEntry());
  EXPECT_EQ(gallery.CurrentEntryIndex(), -1);

  EXPECT_FALSE(gallery.HasComplete(0, 1));
  EXPECT_FALSE(gallery.SelectGroup(0, 1));
  // The refused selection has still moved to group 1: the search ran off the end of its two
  // entries and rests at 2.
  EXPECT_EQ(gallery.CurrentEntryIndex(), 2);
  EXPECT_FALSE(gallery.SelectGroup(0, 2));
  EXPECT_FALSE(gallery.SelectGroup(-1, 0));
  EXPECT_EQ(gallery.ClearSelection(), -1);
  EXPECT_EQ(gallery.CurrentEntryIndex(), -1);
  EXPECT_EQ(gallery.EntryCount(), 0u);
  EXPECT_FALSE(gallery.NextGroup());
  EXPECT_FALSE(gallery.PrevGroup());
}

TEST(CGGallery, GroupsWrapAroundThePages) {
  CCGGallery gallery;
  LoadBytes(gallery, NavigationFile());
  gallery.TotalPercent();  // brings every entry's completion up to date, as the museum does
  ASSERT_TRUE(gallery.SelectGroup(1, 0));
  ASSERT_TRUE(gallery.NextGroup());  // past the last group of the last page: page 0, group 0
  EXPECT_EQ(gallery.CurrentEntry(), gallery.GetEntry(0, 0, 0));
  ASSERT_TRUE(gallery.PrevGroup());  // before group 0 of page 0: the last group of the last page
  EXPECT_EQ(gallery.CurrentEntry(), gallery.GetEntry(1, 0, 0));
  ASSERT_FALSE(gallery.PrevGroup());  // back onto page 0's last group, which has nothing complete
  EXPECT_EQ(gallery.CurrentEntryIndex(), -1);
  EXPECT_EQ(gallery.EntryCount(), 2u);
  // Going back enters a group from its end, so entry 2 is chosen here, while NextGroup and
  // SelectGroup enter from the front and chose entry 0 above.
  ASSERT_TRUE(gallery.PrevGroup());  // group 0 from its end: the last complete entry
  EXPECT_EQ(gallery.CurrentEntryIndex(), 2);
  EXPECT_FALSE(gallery.NextGroup());  // exactly one group on, even though it has none
  // This 2 is not the entry index checked before the step. It is the position past the end of
  // group 1, which has two entries. A failed PrevGroup rests at -1 instead.
  EXPECT_EQ(gallery.CurrentEntryIndex(), 2);
}

TEST(CGGallery, PageWithoutGroupsIsNoCurrentGroup) {
  CCGGallery gallery;
  // The entry on page 0 has no images and so counts as complete, which lets SelectGroup succeed.
  // Page 1 has no group at all, so the step onto it leaves nothing to point at.
  LoadBytes(gallery, BuildCgDat({{{Images({})}}, {}}, {}));
  gallery.TotalPercent();
  ASSERT_TRUE(gallery.SelectGroup(0, 0));
  EXPECT_FALSE(gallery.NextGroup());
  EXPECT_EQ(gallery.CurrentEntry(), nullptr);
  EXPECT_EQ(gallery.EntryCount(), 0u);
  EXPECT_FALSE(gallery.NextEntry());
}

TEST(CGGallery, TruncatedFilesAreRefusedWhole) {
  // Covers the parts a cut can fall into: two pages, an entry with variations of which one is
  // empty, an empty group and an empty name.
  const std::vector<uint8_t> good = BuildCgDat(
      {{{CgDatEntry{1, {0, 1}, {{1}, {}}}}}, {{Images({1})}, {}}}, {u"*ab", u"", u"c"});
  {
    CCGGallery check;
    LoadBytes(check, good);
    EXPECT_EQ(check.GetEntry(0, 0, 0)->variations, (std::vector<std::vector<uint32_t>>{{1}, {}}));
  }
  CCGGallery gallery;
  // The old content has no pages and one record, while the cut files describe two pages and other
  // names. Anything taken over from a refused file would therefore show up in PageCount or
  // ImageName.
  LoadBytes(gallery, BuildCgDat({}, {u"kept"}));
  for (std::size_t size = 0; size < good.size(); ++size) {
    EXPECT_FALSE(gallery.Parse(good.data(), size)) << size;
    EXPECT_EQ(gallery.PageCount(), 0u);
    EXPECT_EQ(gallery.ImageName(0), u"kept");
  }
  testing_support::TempDir dir;
  dir.WriteFile("cg.dat", std::vector<uint8_t>(good.begin(), good.end() - 1));
  EXPECT_FALSE(gallery.Load(u"cg.dat"));
  EXPECT_EQ(gallery.ImageName(0), u"kept");
}

TEST(CGGallery, ImageNumbersPastTheRecordsKeepTheRecordsAndCountAsNeverSeen) {
  struct Case {
    const char* what;
    CgDatPages pages;
    uint32_t complete;  // after every record is seen: variations take no part in completion
  };
  const Case cases[] = {
      {"image number", {{{Images({0, 3}), Images({1})}}}, 1},
      {"variation image", {{{CgDatEntry{0, {0, 1}, {{0, 3}}}, Images({1})}}}, 2},
      {"far image number", {{{Images({0, 0xFFFFFFFFu}), Images({1})}}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCGGallery gallery;
    const std::vector<uint8_t> bytes = BuildCgDat(c.pages, {u"a", u"b", u"c"});
    ASSERT_TRUE(gallery.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(gallery.ImageName(2), u"c");
    EXPECT_EQ(gallery.ImageName(3), u"");
    // The seen block keeps one byte per record, so the blocks after it stay in place.
    EXPECT_EQ(Seen(gallery).size(), 3u);
    // With the three records seen, image 3 still has no record and cannot become seen. An entry
    // that lists it stays incomplete (1 of 2), but one that names it in a variation is complete (2
    // of 2). The number 0xFFFFFFFF would wrap to 0 if a bounds check added one to it.
    gallery.UnlockAll();
    uint32_t entries = 0;
    EXPECT_EQ(gallery.CountComplete(0, 0, entries), c.complete);
    EXPECT_EQ(entries, 2u);
  }
}

}  // namespace
