// The system parameters' common and slot blocks: their exact byte layout, the round trip, a
// foreign common block changing nothing, a common block's parts refused one by one, and refusal
// of mismatched and damaged slot blocks without any field changing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/text/text.h"
#include "script/save_stream.h"
#include "settings/script_digest.h"
#include "settings/system_parameter.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"

namespace {

// The 32 characters fill the block's digest field exactly; the terminating zero is not copied or
// stored.
constexpr char kDigest[] = "0123456789abcdef0123456789abcdef";

// Reads a 32-bit value low byte first. The bytes are widened before the shift because shifting a
// promoted int by 24 could run into its sign bit.
uint32_t U32At(const std::vector<uint8_t>& b, std::size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// A script with two "@" variables, one "#" variable and three messages.
std::vector<uint8_t> SmallScript() {
  // The counts chosen here return in the layout checks: 5 choice counters, 2 "@" values and 3
  // messages. Changing one moves the offsets behind it.
  testing_support::ScriptBuilder b;
  b.choiceCounters = 5;
  b.AddGlobal(u"@a");
  b.AddGlobal(u"@b");
  b.AddLocal(u"#l");
  for (const char16_t* t : {u"one", u"two", u"three"}) b.AddMessageText(t);
  b.Label(u"boot");
  b.Command(42);
  b.ToOffset(4, u"boot");
  return b.Build();
}

class SystemParameterBlocks : public ::testing::Test {
 protected:
  // Both sets get the same script, digest and wear counts, 3 and 4, so a block saved from a is
  // acceptable to b until a test alters one of these.
  void SetUp() override {
    script = SmallScript();
    for (CSystemParameter* p : {&a, &b}) Prepare(*p, {3, 4});
  }

  // An ASSERT in a helper leaves just the helper, not the calling test; a script that fails to
  // load therefore shows up as a failure here and the test goes on with an incomplete set.
  void Prepare(CSystemParameter& p, const std::vector<std::size_t>& wears, const std::vector<uint8_t>* image = nullptr) {
    if (image == nullptr) image = &script;
    ASSERT_TRUE(p.script.InitFromImage(image->data(), image->size()));
    std::memcpy(p.scriptDigest.data(), kDigest, 32);
    // The block carries no count for the option bytes, so the reading set must already have as
    // many as the writing one.
    p.optionBytes = {0, 0};
    p.wearTable.clear();
    for (std::size_t n : wears) p.wearTable.emplace_back(n);
  }

  // Distinct values in every field the blocks carry.
  static void Fill(CSystemParameter& p) {
    p.lastSaveSlot = 7;
    p.saveSortMode = 2;
    p.fullScreen = 1;
    p.transitionsEnabled = 1;
    p.reservedOption = 2147483647;
    p.messageSpeed = 5;
    p.autoSpeed = -4;
    p.windowColor = 0x80112233u;
    p.animationFlags = 0xFFFF0F0Fu;
    p.cutInEnabled = 0;
    p.autoExMode = 1;
    p.skipStopsAtChoice = 1;
    p.skipUnread = 1;
    p.voiceAdvanceMode = 2;
    p.optionBytes = {9, 3};
    for (std::size_t c = 0; c < p.wearTable.size(); ++c)
      for (std::size_t w = 0; w < p.wearTable[c].size(); ++w) {
        // The numbers encode the place: character 1, wear 3 gets seen 1 + 10 + 3 = 14 and level
        // 100 + 10 + 3 = 113. A mixed-up index or field therefore gives a wrong number and not a
        // chance match.
        p.wearTable[c][w].seen = static_cast<uint8_t>(1 + c * 10 + w);
        p.wearTable[c][w].level = static_cast<uint8_t>(100 + c * 10 + w);
        p.wearTable[c][w].nude = 1;
      }
    *p.script.ReferVariable(u"@a") = -12345;
    *p.script.ReferVariable(u"@b") = 99;
    *p.script.ReferVariable(u"#l") = 31;
    p.script.MarkMessageRead(2);
    p.coreMode = 3;
    // 0.625 has an exact binary form, so the tests may compare the float with ==.
    p.freeSightPosition = 0.625f;
    p.freeSightView = 2;
    p.wearOverride = 4;
    p.script.SetProgramCounter(6);
  }

  std::vector<uint8_t> Common(const CSystemParameter& p) {
    SaveWriter w;
    EXPECT_TRUE(p.SaveCommonData(w));
    return w.Take();
  }
  std::vector<uint8_t> Slot(const CSystemParameter& p) {
    SaveWriter w;
    EXPECT_TRUE(p.SaveSlotData(w));
    return w.Take();
  }

  std::vector<uint8_t> script;
  testing_support::TempDir dir;
  CSystemParameter a, b;
};

}  // namespace

TEST_F(SystemParameterBlocks, CommonBlockHasTheFixedLayout) {
  Fill(a);
  const std::vector<uint8_t> block = Common(a);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 32), kDigest);
  // Seven 32-bit values follow the digest from byte 32 to 60, in the order of this array, and the
  // window colour and animation flags take the next eight bytes.
  const int32_t ints[] = {7, 2, 1, 1, 2147483647, 5, -4};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(static_cast<int32_t>(U32At(block, 32 + 4 * i)), ints[i]) << i;
  EXPECT_EQ(U32At(block, 60), 0x80112233u);
  EXPECT_EQ(U32At(block, 64), 0xFFFF0F0Fu);
  // The first five bytes are the cut-in, auto, skip at choice, skip unread and voice settings, and
  // the last two are the option bytes.
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 68, block.begin() + 75), (std::vector<uint8_t>{0, 1, 1, 1, 2, 9, 3}));
  // The two option bytes carry no count: the character count follows at 75.
  EXPECT_EQ(U32At(block, 75), 2u);
  // Each character has its wear count and then one seen byte per wear: 3 at 79 with its bytes from
  // 83, then 4 at 86 with its bytes from 90, which ends at 94.
  EXPECT_EQ(U32At(block, 79), 3u);
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 83, block.begin() + 86), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(U32At(block, 86), 4u);
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 90, block.begin() + 94), (std::vector<uint8_t>{11, 12, 13, 14}));
  // Choice counters, read flags (one per message), "@" values; the galleries have no records.
  std::size_t at = 94;
  // The counters take a count and one byte each, so 9 bytes lead to the read flags at 103. Those
  // take 4 + 3, and the "@" values start at 110.
  EXPECT_EQ(U32At(block, at), 5u);
  at += 4 + 5;
  EXPECT_EQ(U32At(block, at), 3u);
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + at + 4, block.begin() + at + 7), (std::vector<uint8_t>{0, 0, 1}));
  at += 4 + 3;
  EXPECT_EQ(U32At(block, at), 2u);
  EXPECT_EQ(static_cast<int32_t>(U32At(block, at + 4)), -12345);
  EXPECT_EQ(U32At(block, at + 8), 99u);
  // The last part is a count and two 32-bit values, 12 bytes, so the block ends at 122. Data
  // appended to the format would fail here.
  EXPECT_EQ(block.size(), at + 12);
}

TEST_F(SystemParameterBlocks, CommonBlockRoundTripsIntoAnotherParameterSet) {
  Fill(a);
  const std::vector<uint8_t> block = Common(a);
  SaveReader in(block);
  ASSERT_TRUE(b.LoadCommonData(in));
  EXPECT_EQ(in.Remaining(), 0u);
  // Saving b again and comparing the bytes covers all the fields of the block at once, including
  // those without a check of their own.
  EXPECT_EQ(Common(b), block);
  // Only the seen bytes of the wears belong to the common data.
  EXPECT_EQ(b.wearTable[1][3].seen, 14);
  EXPECT_EQ(b.wearTable[1][3].level, 0);
  EXPECT_EQ(b.wearTable[1][3].nude, 0);
  EXPECT_EQ(*b.script.ReferVariable(u"#l"), 0);
}

TEST_F(SystemParameterBlocks, CommonBlockOfAnotherScriptBuildChangesNothing) {
  Fill(a);
  std::vector<uint8_t> bytes = Common(a);
  // One flipped bit turns the digest's last character from f into g; everything after it is
  // intact, so the digest alone causes the refusal.
  bytes[31] ^= 0x01;
  const std::vector<uint8_t> before = Common(b);
  SaveReader in(bytes);
  EXPECT_FALSE(b.LoadCommonData(in));
  // A foreign block also leaves the reader in its failed state, in contrast to a block with a
  // single part that doesn't fit.
  EXPECT_FALSE(in.Good());
  EXPECT_EQ(Common(b), before);
}

TEST_F(SystemParameterBlocks, PartOfTheCommonBlockThatDoesNotFitCostsOnlyThatPart) {
  Fill(a);
  const std::vector<uint8_t> good = Common(a);
  // The same game with one more choice counter: its counters are of another count.
  testing_support::ScriptBuilder more;
  more.choiceCounters = 6;
  more.AddGlobal(u"@a");
  more.AddGlobal(u"@b");
  more.AddLocal(u"#l");
  for (const char16_t* t : {u"one", u"two", u"three"}) more.AddMessageText(t);
  more.Label(u"boot");
  more.Command(42);
  more.ToOffset(4, u"boot");
  const std::vector<uint8_t> moreScript = more.Build();
  struct Case {
    const char* what;
    std::vector<std::size_t> wears;  // the shape of the reading table
    bool otherScript;
    // With another wear count for character 1, character 0 still takes its bytes 1, 2, 3. With
    // another number of characters the whole wear part is dropped, even for characters that exist
    // on both sides.
    std::vector<uint8_t> seenOfFirst;  // the seen bytes of character 0 afterwards
    uint8_t seenOfLast;                // and of the last wear of character 1
  } cases[] = {
      {"three characters", {3, 4, 1}, false, {0, 0, 0}, 0},
      {"one character", {3}, false, {0, 0, 0}, 0},
      {"a character with another wear count", {3, 5}, false, {1, 2, 3}, 0},
      {"a script with another choice-counter count", {3, 4}, true, {1, 2, 3}, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSystemParameter p;
    Prepare(p, c.wears, c.otherScript ? &moreScript : nullptr);
    SaveReader in(good);
    // False here means that some part was not taken, not that the load was undone. The reader
    // stays good and reaches the end, so a part that doesn't fit is passed over at its stored
    // length and the parts after it are still found.
    EXPECT_FALSE(p.LoadCommonData(in));
    EXPECT_TRUE(in.Good());
    EXPECT_EQ(in.Remaining(), 0u);
    // The options, the "@" values and the read flags are taken all the same.
    EXPECT_EQ(p.lastSaveSlot, 7);
    EXPECT_EQ(p.windowColor, 0x80112233u);
    EXPECT_EQ(p.optionBytes, (std::vector<uint8_t>{9, 3}));
    EXPECT_EQ(*p.script.ReferVariable(u"@a"), -12345);
    EXPECT_TRUE(p.script.IsMessageRead(2));
    for (std::size_t w = 0; w < c.seenOfFirst.size(); ++w) EXPECT_EQ(p.wearTable[0][w].seen, c.seenOfFirst[w]) << w;
    // The one-character table has no second entry, so the index is guarded.
    if (p.wearTable.size() > 1) EXPECT_EQ(p.wearTable[1][3].seen, c.seenOfLast);
    // The counters of another count keep the reading script's own.
    SaveWriter shared;
    // The script's common state begins with the choice-counter count: 6 for the other script even
    // after reading a block that holds 5.
    p.script.SaveCommonState(shared);
    EXPECT_EQ(U32At(shared.Bytes(), 0), c.otherScript ? 6u : 5u);
  }
}

TEST_F(SystemParameterBlocks, CutCommonBlockKeepsTheOptionsOnceTheyAreWhole) {
  Fill(a);
  const std::vector<uint8_t> good = Common(a);
  // 32 digest bytes, nine 32-bit values and seven single bytes make 32 + 36 + 7 = 75.
  constexpr std::size_t kOptionsEnd = 75;
  for (std::size_t size = 0; size < good.size(); ++size) {
    CSystemParameter p;
    // A new set for each length, because cuts at 75 and beyond do change it and would spoil the
    // next comparison.
    Prepare(p, {3, 4});
    const std::vector<uint8_t> before = Common(p);
    SaveReader in(good.data(), size);
    ASSERT_FALSE(p.LoadCommonData(in)) << size;
    // Below 75 bytes nothing may be stored, not even options that arrived whole. From 75 on the
    // options stay although the rest is cut and the load returns false.
    if (size < kOptionsEnd) {
      ASSERT_EQ(Common(p), before) << size;
    } else {
      ASSERT_EQ(p.lastSaveSlot, 7) << size;
      ASSERT_EQ(p.optionBytes, (std::vector<uint8_t>{9, 3})) << size;
    }
  }
}

TEST_F(SystemParameterBlocks, SlotBlockHasTheFixedLayoutAndRoundTrips) {
  Fill(a);
  const std::vector<uint8_t> block = Slot(a);
  // Four 32-bit values come first: mode, zoom position, zoom view and wear override. The character
  // count at 16 and a counted list of levels per character follow, 4 + 3 and 4 + 4 bytes, which
  // brings the script state to 35.
  EXPECT_EQ(U32At(block, 0), 3u);
  float position;
  uint32_t bits = U32At(block, 4);
  // The position is stored as the float's bit pattern, so the bits are copied and not converted.
  std::memcpy(&position, &bits, 4);
  EXPECT_EQ(position, 0.625f);
  EXPECT_EQ(U32At(block, 8), 2u);
  EXPECT_EQ(U32At(block, 12), 4u);
  EXPECT_EQ(U32At(block, 16), 2u);
  EXPECT_EQ(U32At(block, 20), 3u);
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 24, block.begin() + 27), (std::vector<uint8_t>{100, 101, 102}));
  EXPECT_EQ(U32At(block, 27), 4u);
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 31, block.begin() + 35),
            (std::vector<uint8_t>{110, 111, 112, 113}));
  // The script's run state follows, starting with its program counter.
  EXPECT_EQ(U32At(block, 35), 6u);
  // Saving the script state alone gives its length; the sum proves that nothing stands between the
  // levels and that state or after it.
  SaveWriter scriptOnly;
  a.script.SaveState(scriptOnly);
  EXPECT_EQ(block.size(), 35 + scriptOnly.Size());

  SaveReader in(block);
  ASSERT_TRUE(b.LoadSlotData(in));
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(Slot(b), block);
  EXPECT_EQ(b.wearTable[0][2].level, 102);
  // The slot block carries levels but not the seen bytes, which belong to the common block, so b
  // keeps its 0 here.
  EXPECT_EQ(b.wearTable[0][2].seen, 0);
  EXPECT_EQ(*b.script.ReferVariable(u"#l"), 31);
  EXPECT_EQ(*b.script.ReferVariable(u"@a"), 0);  // the "@" values live in the common data
}

TEST_F(SystemParameterBlocks, SlotBlockThatDoesNotFitIsRefusedWithNothingChanged) {
  Fill(a);
  const std::vector<uint8_t> good = Slot(a);
  // Patches a fresh copy of the good block, so a case has one wrong value and the refusal can be
  // put down to it.
  auto withI32 = [&](std::size_t at, uint32_t v) {
    std::vector<uint8_t> bytes = good;
    testing_support::ScriptBuilder::PatchU32(bytes, at, v);
    return bytes;
  };
  uint32_t nan;
  const float nanValue = std::numeric_limits<float>::quiet_NaN();
  // The patch helper takes an integer, so the float's bit pattern is copied into one; a cast would
  // convert the value instead.
  std::memcpy(&nan, &nanValue, 4);
  uint32_t inf;
  const float infValue = std::numeric_limits<float>::infinity();
  std::memcpy(&inf, &infValue, 4);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"a frame mode past the last", withI32(0, 11)},
      {"a negative frame mode", withI32(0, 0xFFFFFFFFu)},
      {"a zoom position that is not a number", withI32(4, nan)},
      {"an infinite zoom position", withI32(4, inf)},
      {"a zoom view past the free view", withI32(8, 4)},
      {"another character count", withI32(16, 3)},
      {"another wear count", withI32(27, 5)},
      {"a call-stack count of another script", withI32(35 + 4, 63)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // b is shared by all the cases, and its own saved block serves as the snapshot: equal bytes
    // afterwards mean that no saved field moved.
    const std::vector<uint8_t> before = Slot(b);
    SaveReader in(c.bytes);
    EXPECT_FALSE(b.LoadSlotData(in));
    EXPECT_FALSE(in.Good());
    EXPECT_EQ(Slot(b), before);
  }
  // Unlike the common block, a slot block is taken whole or not at all: a cut at any length leaves
  // b as it was.
  for (std::size_t size = 0; size < good.size(); ++size) {
    const std::vector<uint8_t> before = Slot(b);
    SaveReader in(good.data(), size);
    ASSERT_FALSE(b.LoadSlotData(in)) << size;
    ASSERT_EQ(Slot(b), before) << size;
  }
}

TEST_F(SystemParameterBlocks, DigestIsTheLowerCaseHexOfTheFileAsStored) {
  struct Case {
    std::string bytes;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
  };
  for (const Case& c : cases) {
    dir.WriteFile("gvxx.dat", c.bytes);
    std::array<char, 32> out{};
    ASSERT_TRUE(ComputeScriptDigest(out));
    EXPECT_EQ(std::string(out.begin(), out.end()), c.digest);
  }
  // The digest is computed from gvxx.dat in the current directory, which is dir's folder, so
  // removing it there takes the file away from the function.
  std::remove("gvxx.dat");
  std::array<char, 32> kept{};
  // The x's show that a failed call leaves the caller's buffer alone, so an earlier digest would
  // survive it.
  kept.fill('x');
  EXPECT_FALSE(ComputeScriptDigest(kept));
  EXPECT_EQ(std::string(kept.begin(), kept.end()), std::string(32, 'x'));
}
