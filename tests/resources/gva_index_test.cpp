// The archive header probe and the three index readers: round trips through the builder, the
// builder's refusals, and damaged headers and records.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>

#include "resources/gva_index.h"
#include "resources_test_util.h"
#include "support/gva_builder.h"
#include "support/temp_dir.h"

using testing_support::BuildArchive;
using testing_support::GvaFixtureEntry;

namespace {

// Lays out 16 header bytes: magic at 0, version at 8, count at 10 and index offset at 12. Eight
// bytes are read from magic, so a literal must supply them, its closing zero included: "GVArc\0\0"
// is 5 + 2 + 1. The casts let a row store a negative version.
std::vector<uint8_t> Header(const char magic[8], int16_t version, int16_t count, uint32_t indexOffset) {
  std::vector<uint8_t> out(magic, magic + 8);
  testing_support::PutU16(out, static_cast<uint16_t>(version));
  testing_support::PutU16(out, static_cast<uint16_t>(count));
  testing_support::PutU32(out, indexOffset);
  return out;
}

}  // namespace

TEST(ProbeArchiveVersion, ReadsNameMagicAndVersion) {
  testing_support::TempDir dir;
  struct Case {
    const char* file;      // written when bytes are given
    std::u16string probe;  // the name probed
    std::vector<uint8_t> bytes;
    int expected;
  };
  // 0 means no such file, -1 a file that is refused, and 1 to 3 the version found. Letter case
  // does not matter in the extension or the magic. One zero must follow the five magic letters,
  // and the two bytes behind it are ignored: "GVArc\0xy" passes, "GVArcX\0" does not. Row g holds
  // a valid version but has 11 bytes, short of a whole header.
  const Case cases[] = {
      {nullptr, u"missing.gva", {}, 0},
      {"graphics.gvax", u"graphics.gvax", Header("GVArc\0\0", 2, 0, 16), -1},
      {"GRAPHICS.GVA", u"GRAPHICS.GVA", Header("GVArc\0\0", 2, 0, 16), 2},
      {".gva", u".gva", Header("GVArc\0\0", 2, 0, 16), -1},
      {"a.gva", u"a.gva", Header("gvARC\0\0", 3, 0, 16), 3},
      {"b.gva", u"b.gva", Header("GVArc\0xy", 1, 0, 16), 1},
      {"c.gva", u"c.gva", Header("GVArc\0\0", 0, 0, 16), -1},
      {"d.gva", u"d.gva", Header("GVArc\0\0", 4, 0, 16), -1},
      {"e.gva", u"e.gva", Header("GVArcX\0", 2, 0, 16), -1},
      {"f.gva", u"f.gva", Header("GVAr\0\0\0", 2, 0, 16), -1},
      {"g.gva", u"g.gva", {'G', 'V', 'A', 'r', 'c', 0, 0, 0, 2, 0, 0}, -1},
      {"h.gva", u"h.gva", Header("GVArc\0\0", -1, 0, 16), -1},
  };
  for (const Case& c : cases) {
    if (c.file) dir.WriteFile(c.file, c.bytes);
    EXPECT_EQ(ProbeArchiveVersion(c.probe), c.expected) << testing_support_util::Utf8(c.probe);
  }
}

TEST(CreateArchiveReader, MakesOneReaderPerVersion) {
  EXPECT_NE(dynamic_cast<UGVAIndex1*>(CreateArchiveReader(1).get()), nullptr);
  auto v2 = CreateArchiveReader(2);
  EXPECT_NE(dynamic_cast<UGVAIndex2*>(v2.get()), nullptr);
  EXPECT_EQ(dynamic_cast<UGVAIndex1*>(v2.get()), nullptr);
  EXPECT_NE(dynamic_cast<UGVAIndex3*>(CreateArchiveReader(3).get()), nullptr);
  EXPECT_EQ(CreateArchiveReader(0), nullptr);
  EXPECT_EQ(CreateArchiveReader(4), nullptr);

  std::unique_ptr<IGVAIndex> holder;
  ASSERT_TRUE(CreateArchiveReader(3, holder));
  ASSERT_EQ(holder->AddEntry("x", 16, 0), 0);
  ASSERT_TRUE(CreateArchiveReader(2, holder));  // the old reader is deleted, the new one is empty
  EXPECT_EQ(holder->GetCount(), 0);
  // An unknown version also empties the holder, so a caller cannot go on with the reader of the
  // previous archive.
  EXPECT_FALSE(CreateArchiveReader(9, holder));
  EXPECT_EQ(holder, nullptr);
  CreateArchiveReader(1, holder);
  ReleaseArchiveReader(holder);
  EXPECT_EQ(holder, nullptr);
}

class GvaRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(GvaRoundTrip, ReadsBackWhatTheBuilderWrote) {
  testing_support::TempDir dir;
  const std::string longName(31, 'n');  // 31 bytes and a zero fill the field exactly
  // An offset of 0u replaces the position in the index record, while the builder still stores the
  // two bytes of "gone.png". The data therefore starts at 16, 21, 28 and 30: 16 + 5, then + 7,
  // then + 2.
  std::vector<GvaFixtureEntry> entries = {
      {"bg01.png", "first", {}},
      {"\x94\x77\x8c\x69.bmp", "second!", {}},  // 背景 in code page 932
      {"gone.png", "xx", 0u},
      {"empty.png", "", {}},
  };
  // Version 3 records point into a name table, so this name of 31 + 30 = 61 bytes fits; the other
  // versions have a 32-byte field.
  if (GetParam() == 3) entries.push_back({longName + "-longer-than-the-old-field.png", "v3", {}});
  dir.WriteFile("t.gva", BuildArchive(GetParam(), entries));
  ASSERT_EQ(ProbeArchiveVersion(u"t.gva"), GetParam());

  auto reader = CreateArchiveReader(GetParam());
  ASSERT_EQ(reader->Open(u"t.gva"), static_cast<int>(entries.size()));
  EXPECT_FALSE(reader->IsDamaged());
  EXPECT_EQ(reader->GetCount(), static_cast<int>(entries.size()));
  auto bytes = dir.ReadFile("t.gva");
  EXPECT_EQ(reader->FileSize(), bytes.size());
  uint32_t expectedOffset = kGvaHeaderSize;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const char* name = nullptr;
    // Both start at 1, so the zeros expected for "gone.png" and "empty.png" have to come from
    // GetEntry.
    uint32_t offset = 1, size = 1;
    ASSERT_TRUE(reader->GetEntry(i, &name, &offset, &size)) << i;
    EXPECT_STREQ(name, entries[i].name.c_str());
    EXPECT_EQ(offset, entries[i].offset.value_or(expectedOffset));
    EXPECT_EQ(size, entries[i].data.size());
    if (offset != 0) {
      EXPECT_EQ(std::string(bytes.begin() + offset, bytes.begin() + offset + size), entries[i].data);
    }
    expectedOffset += static_cast<uint32_t>(entries[i].data.size());
  }
  EXPECT_FALSE(reader->GetEntry(static_cast<int>(entries.size()), nullptr, nullptr, nullptr));
  EXPECT_FALSE(reader->GetEntry(-1, nullptr, nullptr, nullptr));
}

TEST_P(GvaRoundTrip, WriteIndexCountsEntriesWithoutData) {
  auto reader = CreateArchiveReader(GetParam());
  ASSERT_EQ(reader->AddEntry("a", 0, 4), 0);
  ASSERT_EQ(reader->AddEntry("b", 16, 4), 1);
  ASSERT_EQ(reader->AddEntry("c", 0, 0), 2);
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // Two of the three have offset 0, "a" and "c". The size plays no part: "a" counts with 4 bytes
  // declared.
  EXPECT_EQ(reader->WriteIndex(fileno(file)), 2);
  // A version 3 record takes 12 bytes and the names follow as "a\0b\0c\0", so 36 + 6 = 42. The
  // other versions store a 32-byte name and two 4-byte numbers, so 3 * 40 = 120.
  long expected = GetParam() == 3 ? 3 * 12 + 6 : 3 * 40;
  EXPECT_EQ(lseek(fileno(file), 0, SEEK_END), expected);
  std::fclose(file);
}

INSTANTIATE_TEST_SUITE_P(Versions, GvaRoundTrip, ::testing::Values(1, 2, 3));

TEST(GvaIndex, ValidateEntryCodes) {
  const std::string name30(30, 'a'), name31(31, 'a');
  struct Case {
    int version;
    std::string name;
    int32_t offset, size;
    int expected;
  };
  // -1 is a leading < or > in version 1, -4 a name of 31 bytes in versions 1 and 2, -3 a negative
  // offset and -2 a negative size. The name is judged before the numbers and the offset before the
  // size, so the 31-byte name with two negative numbers gives -4.
  const Case cases[] = {
      {1, "<menu.png", 16, 1, -1}, {1, ">menu.png", 16, 1, -1}, {2, "<menu.png", 16, 1, 0},
      {3, ">menu.png", 16, 1, 0},  {1, name30, 16, 1, 0},       {2, name31, 16, 1, -4},
      {1, name31, 16, 1, -4},      {3, name31, 16, 1, 0},       {2, "a", -1, 1, -3},
      {3, "a", -1, 1, -3},         {1, "a", 16, -1, -2},        {3, "a", 16, -1, -2},
      {2, name31, -1, -1, -4},     {1, "<", -1, -1, -1},        {2, "a", -1, -1, -3},
  };
  for (const Case& c : cases) {
    auto reader = CreateArchiveReader(c.version);
    EXPECT_EQ(reader->ValidateEntry(c.name, c.offset, c.size), c.expected) << c.version << " " << c.name;
    // AddEntry refuses with the code ValidateEntry gave and leaves the count alone. Each row has a
    // new reader, so an accepted entry gets index 0.
    EXPECT_EQ(reader->AddEntry(c.name, c.offset, c.size), c.expected);
    EXPECT_EQ(reader->GetCount(), c.expected >= 0 ? 1 : 0);
  }
  auto reader = CreateArchiveReader(2);
  reader->AddEntry("a", 16, 1);
  EXPECT_EQ(reader->ValidateEntry("b", 17, 1), 1);  // the index the entry would get
}

// Damaged headers and indexes give no entries and say so; a negative count is only empty.
TEST(GvaIndex, DamagedHeadersGiveNoEntries) {
  testing_support::TempDir dir;
  // Two entries hold 4 + 2 data bytes, so the index starts at 22. Versions 1 and 2 end at 22 + 80
  // = 102, version 3 at 22 + 24 + 12 = 58.
  auto good = [](int version) {
    return BuildArchive(version, {{"a.png", "aaaa", {}}, {"b.png", "bb", {}}});
  };
  struct Case {
    const char* what;
    int version;
    std::function<void(std::vector<uint8_t>&)> damage;
    bool damaged;
  };
  // The patches hit the count at 10 and the index offset at 12. A count of 3 needs 120 index bytes
  // where 80 exist. Cutting 13 bytes from version 3 removes the 12-byte name table and one byte of
  // the records; a smaller cut would leave both records whole.
  const Case cases[] = {
      {"count -1", 2, [](auto& b) { testing_support_util::PatchU16(b, 10, 0xFFFF); }, false},
      {"count -1 v3", 3, [](auto& b) { testing_support_util::PatchU16(b, 10, 0xFFFF); }, false},
      {"truncated header", 2, [](auto& b) { b.resize(12); }, true},
      {"index past the end", 1, [](auto& b) { testing_support_util::PatchU32(b, 12, static_cast<uint32_t>(b.size() + 1)); }, true},
      {"index at 2^31", 3, [](auto& b) { testing_support_util::PatchU32(b, 12, 0x80000000u); }, true},
      {"index at 2^32-1", 2, [](auto& b) { testing_support_util::PatchU32(b, 12, 0xFFFFFFFFu); }, true},
      {"count too large", 2, [](auto& b) { testing_support_util::PatchU16(b, 10, 3); }, true},
      {"count 32767", 3, [](auto& b) { testing_support_util::PatchU16(b, 10, 0x7FFF); }, true},
      {"truncated index", 1, [](auto& b) { b.resize(b.size() - 1); }, true},
      {"truncated v3 records", 3, [](auto& b) { b.resize(b.size() - 13); }, true},
  };
  for (const Case& c : cases) {
    auto bytes = good(c.version);
    c.damage(bytes);
    dir.WriteFile("d.gva", bytes);
    auto reader = CreateArchiveReader(c.version);
    EXPECT_EQ(reader->Open(u"d.gva"), 0) << c.what;
    EXPECT_EQ(reader->GetCount(), 0) << c.what;
    EXPECT_EQ(reader->IsDamaged(), c.damaged) << c.what;
  }
  auto reader = CreateArchiveReader(2);
  EXPECT_EQ(reader->Open(u"absent.gva"), 0);
}

TEST(GvaIndex, NameFieldWithoutTerminatorIsRefused) {
  testing_support::TempDir dir;
  auto bytes = BuildArchive(2, {{"a.png", "aa", {}}, {"b.png", "bb", {}}});
  uint32_t index = testing_support_util::GetU32(bytes, 12);
  // Records are 40 bytes, so index + 40 is the second one. Its 32 name bytes lose their zero, and
  // a string read from there would run on into the offset field. Open still counts the record,
  // because the name is checked in GetEntry.
  std::memset(bytes.data() + index + 40, 'x', 32);  // the second name fills its field
  dir.WriteFile("n.gva", bytes);
  auto reader = CreateArchiveReader(2);
  ASSERT_EQ(reader->Open(u"n.gva"), 2);
  const char* name = nullptr;
  EXPECT_TRUE(reader->GetEntry(0, &name, nullptr, nullptr));
  EXPECT_FALSE(reader->GetEntry(1, &name, nullptr, nullptr));
}

TEST(GvaIndex, Version3NameOffsetsStayInsideTheTable) {
  testing_support::TempDir dir;
  auto bytes = BuildArchive(3, {{"a.png", "aa", {}}, {"b.png", "bb", {}}, {"c.png", "cc", {}}});
  uint32_t index = testing_support_util::GetU32(bytes, 12);
  // The table is "a.png\0b.png\0c.png\0" (18 bytes); the second name now starts at its end.
  testing_support_util::PatchU32(bytes, index + 12, 18);
  dir.WriteFile("v3.gva", bytes);
  auto reader = CreateArchiveReader(3);
  // Opening succeeds, and the bad name offset costs its own entry alone: the third one still
  // reads.
  ASSERT_EQ(reader->Open(u"v3.gva"), 3);
  EXPECT_TRUE(reader->GetEntry(0, nullptr, nullptr, nullptr));
  EXPECT_FALSE(reader->GetEntry(1, nullptr, nullptr, nullptr));
  EXPECT_TRUE(reader->GetEntry(2, nullptr, nullptr, nullptr));

  // A last name cut by the end of the file ends at the end of the table.
  bytes = BuildArchive(3, {{"a.png", "aa", {}}, {"last.png", "bb", {}}});
  // The table shrinks from 15 to 14 bytes, which takes the zero after "last.png".
  bytes.resize(bytes.size() - 1);
  dir.WriteFile("cut.gva", bytes);
  // The same reader is opened again, and its three old entries give way to the two new ones.
  ASSERT_EQ(reader->Open(u"cut.gva"), 2);
  const char* name = nullptr;
  ASSERT_TRUE(reader->GetEntry(1, &name, nullptr, nullptr));
  EXPECT_STREQ(name, "last.png");
  // Leaves the 6 bytes of "a.png\0", while the second record still points to 6.
  bytes.resize(bytes.size() - 8);  // now the table ends before the second name starts
  dir.WriteFile("cut.gva", bytes);
  ASSERT_EQ(reader->Open(u"cut.gva"), 2);
  EXPECT_FALSE(reader->GetEntry(1, &name, nullptr, nullptr));
}
