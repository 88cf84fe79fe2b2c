// The scene list: how the lines of scene.dat become groups, items and records, the seen flags
// by exact label, the seen block and the percentage.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/save_stream.h"
#include "settings/thumbnail.h"
#include "support/temp_dir.h"

namespace {

// Feeds scene-list text from memory to CThumbnail::Parse and checks what the list then reports;
// one test goes through Load and a real file. The records form one flat sequence, and a group's
// items are ranges in it, given as first record and count. MarkSeen sets a flag per record, which
// the item queries, Percent and the save stream reflect. Layout and Seen turn that state into
// plain vectors for comparison.
CThumbnail FromText(std::string_view text) {
  CThumbnail list;
  list.Parse(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return list;
}

using Items = std::vector<std::pair<int32_t, int32_t>>;

std::vector<Items> Layout(const CThumbnail& list) {
  std::vector<Items> groups;
  for (uint32_t g = 0; g < list.GroupCount(); ++g) {
    Items items;
    for (uint32_t i = 0; i < list.ItemCount(static_cast<int32_t>(g)); ++i) {
      // -7 shows up in the result if GetItem leaves count unset, as it does for a bad index.
      int32_t count = -7;
      const int32_t first = list.GetItem(static_cast<int32_t>(g), static_cast<int32_t>(i), count);
      items.emplace_back(first, count);
    }
    groups.push_back(items);
  }
  return groups;
}

std::vector<uint8_t> Seen(const CThumbnail& list) {
  SaveWriter out;
  list.SaveSeen(out);
  return out.Bytes();
}

TEST(SceneList, LinesBecomeGroupsItemsAndRecords) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<Items> layout;
    std::vector<std::pair<std::u16string, std::u16string>> records;
  };
  // A group starts with an item 0 that holds no records yet, and a number that differs from the
  // line before opens a new item or group. In the documented example group 1 is {0,0}, then {0,2}
  // for s01a and s01b, then {2,1}; a number that comes back does not join its old item. In the
  // atoi case junk reads as 0, which is item 0 itself, so the third group is just {2,1}. A line
  // with fewer than two commas ends the reading.
  const Case cases[] = {
      {"documented example", "1,1,s01a,bg01\r\n1,1,s01b\r\n1,2,s02,bg02\r\n2,1,s03,bg03\r\n",
       {{{0, 0}}, {{0, 0}, {0, 2}, {2, 1}}, {{3, 0}, {3, 1}}},
       {{u"s01a", u"bg01"}, {u"s01b", u""}, {u"s02", u"bg02"}, {u"s03", u"bg03"}}},
      {"empty file", "", {{{0, 0}}}, {}},
      {"a number that comes back", "1,1,a\n1,2,b\n1,1,c",
       {{{0, 0}}, {{0, 0}, {0, 1}, {1, 1}, {2, 1}}},
       {{u"a", u""}, {u"b", u""}, {u"c", u""}}},
      {"picture after one without", "1,1,b,pic\n1,1,a\n", {{{0, 0}}, {{0, 0}, {0, 2}}},
       {{u"b", u"pic"}, {u"a", u""}}},
      {"picture keeps commas, drops what follows a blank",
       "1,1, \tlab x,bg01,\"q,r\" tail\n1,1,two,bg01 x\n", {{{0, 0}}, {{0, 0}, {0, 2}}},
       {{u"lab", u"bg01,\"q,r\""}, {u"two", u"bg01"}}},
      {"numbers read like atoi", " +1x,1,a\n1,01,b\n-1,junk,c\n",
       {{{0, 0}}, {{0, 0}, {0, 2}}, {{2, 1}}},
       {{u"a", u""}, {u"b", u""}, {u"c", u""}}},
      {"an empty line ends the list", "1,1,a\n\n1,1,b\n", {{{0, 0}}, {{0, 0}, {0, 1}}}, {{u"a", u""}}},
      {"one comma ends the list", "1,1,a\n1,b\n1,1,c\n", {{{0, 0}}, {{0, 0}, {0, 1}}}, {{u"a", u""}}},
      {"no comma ends the list", "a\n1,1,b\n", {{{0, 0}}}, {}},
  };
  for (const Case& c : cases) {
    const CThumbnail list = FromText(c.text);
    EXPECT_EQ(Layout(list), c.layout) << c.what;
    ASSERT_EQ(list.Records().size(), c.records.size()) << c.what;
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      // Started at ? so that an empty picture has to be written by GetRecord.
      std::u16string name = u"?", picture = u"?";
      EXPECT_EQ(list.GetRecord(static_cast<int32_t>(i), &name, &picture), 0) << c.what;
      EXPECT_EQ(name, c.records[i].first) << c.what << " record " << i;
      EXPECT_EQ(picture, c.records[i].second) << c.what << " record " << i;
    }
  }
}

TEST(SceneList, SeenFlagsByExactLabel) {
  // Group 1 has the items {0,2}, {2,1} and {3,1} after its placeholder. Marking s01 sets records 0
  // and 2, in different items, and 2 of 4 gives 50 percent.
  CThumbnail list = FromText("1,1,s01\n1,1,S01\n1,2,s01\n1,3,s02\n");
  list.MarkSeen(u"s0");
  list.MarkSeen(u"nothing");
  EXPECT_EQ(Seen(list), (std::vector<uint8_t>{0, 0, 0, 0}));
  list.MarkSeen(u"s01");
  EXPECT_EQ(Seen(list), (std::vector<uint8_t>{1, 0, 1, 0}));
  EXPECT_EQ(list.IsSeenByName(u"s01"), 1);
  EXPECT_EQ(list.IsSeenByName(u"S01"), 0);
  EXPECT_EQ(list.IsSeenByName(u"none"), 0);
  EXPECT_EQ(list.IsSeen(1), 0);
  EXPECT_EQ(list.IsSeen(2), 1);
  EXPECT_EQ(list.IsSeen(4), -1);
  EXPECT_EQ(list.IsSeen(-1), -1);
  EXPECT_EQ(list.Percent(), 50);

  EXPECT_EQ(list.IsItemSeen(1, 0), 0);  // the placeholder
  // One seen record is enough: item 1 also holds the unseen S01.
  EXPECT_EQ(list.IsItemSeen(1, 1), 1);
  EXPECT_EQ(list.IsItemSeen(1, 3), 0);
  EXPECT_EQ(list.IsItemSeen(1, 4), -1);
  EXPECT_EQ(list.IsItemSeen(2, 0), -1);
  EXPECT_EQ(list.IsItemSeen(-1, 0), -1);
  int32_t count = 42;
  EXPECT_EQ(list.GetItem(1, -1, count), -1);
  EXPECT_EQ(count, 42);
  EXPECT_EQ(list.ItemCount(-1), 0u);
  EXPECT_EQ(list.ItemCount(2), 0u);

  list.UnlockAll();
  EXPECT_EQ(Seen(list), (std::vector<uint8_t>{1, 1, 1, 1}));
  EXPECT_EQ(list.Percent(), 100);
}

TEST(SceneList, PercentTruncatesAfterDividing) {
  const std::pair<int, int32_t> cases[] = {{0, 0}, {1, 33}, {2, 66}, {3, 100}};
  for (const auto& [seen, percent] : cases) {
    CThumbnail list = FromText("1,1,a\n1,2,b\n1,3,c\n");
    const char16_t* labels[] = {u"a", u"b", u"c"};
    for (int i = 0; i < seen; ++i) list.MarkSeen(labels[i]);
    EXPECT_EQ(list.Percent(), percent) << seen;
  }
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "1,1,s" + std::to_string(i) + "\n";
  CThumbnail list = FromText(hundred);
  // Builds s00 to s28, of which only s10 to s28 exist as labels; the next loop adds s0 to s9, so
  // 19 + 10 = 29 records are seen.
  for (int i = 0; i < 29; ++i) list.MarkSeen((u"s" + std::u16string(1, static_cast<char16_t>(u'0' + i / 10)) +
                                              std::u16string(1, static_cast<char16_t>(u'0' + i % 10))).c_str());
  for (int i = 0; i < 10; ++i) list.MarkSeen((u"s" + std::u16string(1, static_cast<char16_t>(u'0' + i))).c_str());
  EXPECT_EQ(list.Percent(), 28);  // 29 seen (s0..s28): 0.29 * 100 is just below 29
  CThumbnail empty;
  EXPECT_EQ(empty.Percent(), 0);
}

TEST(SceneList, SeenBlockIsOneBytePerRecord) {
  CThumbnail list = FromText("1,1,a\n1,1,b\n1,2,c\n");
  EXPECT_EQ(Seen(list), (std::vector<uint8_t>{0, 0, 0}));
  // The three records take 5, 0, 1 as they are, and the 9 stays unread. The short block below must
  // leave the old flags whole instead of overwriting some of them.
  const std::vector<uint8_t> block = {5, 0, 1, 9};
  SaveReader in(block);
  ASSERT_TRUE(list.LoadSeen(in));
  EXPECT_EQ(in.Position(), 3u);
  EXPECT_EQ(Seen(list), (std::vector<uint8_t>{5, 0, 1}));
  const std::vector<uint8_t> shortBytes = {0, 0};
  SaveReader shortBlock(shortBytes);
  EXPECT_FALSE(list.LoadSeen(shortBlock));
  EXPECT_EQ(Seen(list), (std::vector<uint8_t>{5, 0, 1}));
}

TEST(SceneList, LoadsFromTheFileAndKeepsItsListWhenThereIsNone) {
  testing_support::TempDir dir;
  CThumbnail list;
  EXPECT_FALSE(list.Load(u"scene.dat"));
  // A list that was not parsed has no groups, while even an empty text gives it group 0.
  EXPECT_EQ(list.GroupCount(), 0u);
  EXPECT_TRUE(Seen(list).empty());
  dir.WriteFile("scene.dat", std::string_view("1,1,a,p\n"));
  ASSERT_TRUE(list.Load(u"scene.dat"));
  EXPECT_EQ(list.GroupCount(), 2u);
  EXPECT_FALSE(list.Load(u"missing.dat"));
  EXPECT_FALSE(list.Load(nullptr));
  EXPECT_EQ(list.Records().size(), 1u);
}

}  // namespace
