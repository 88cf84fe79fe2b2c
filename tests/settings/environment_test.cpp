// Reading of gvxx.ini: the accepted layouts, the rejected ones, and what a partial read leaves.
#include "settings/environment.h"

#include <gtest/gtest.h>

#include "support/startup_file_builder.h"
#include "support/temp_dir.h"

// These values matter beyond start-up: a read that fails part way leaves them in the fields it
// didn't reach.
TEST(Environment, DefaultsStandUntilTheFileIsRead) {
  CEnvironment env;
  EXPECT_EQ(env.appId, u"GVXX");
  EXPECT_EQ(env.title, u"GVXX");
  EXPECT_EQ(env.GetGivenName(), u"名前");
  EXPECT_EQ(env.GetFamilyName(), u"苗字");
  EXPECT_EQ(env.backlogScrollStep, 1);
  EXPECT_EQ(env.screenMode, 0);
  EXPECT_EQ(env.mouseGestures, 1);
  EXPECT_EQ(env.cursorHideMs, 2000);
  EXPECT_EQ(env.startupOptions, 0);
}

TEST(Environment, ReadsEveryFieldAndIgnoresTrailingBytes) {
  testing_support::TempDir dir;
  testing_support::StartupFileBuilder b;
  b.appId = u"MYGAME";
  b.title = u"夏の日";
  b.givenName = u"太郎";
  b.familyName = u"山田";
  b.backlogScrollStep = -3;
  // The mode is kept as its raw byte; seen as a signed byte, 0xFE is -2. The delay further down is
  // unsigned, so 0xFFFF must come out as 65535 and not -1.
  b.screenMode = 0xFE;
  b.mouseGestures = 0;
  b.reserved = 7;
  b.cursorHideMs = 0xFFFF;
  b.startupOptions = 0xFFF5;
  auto bytes = b.Bytes();
  // One byte after the options must not make the file invalid.
  bytes.push_back(0xAA);
  dir.WriteFile("gvxx.ini", bytes);
  CEnvironment env;
  ASSERT_TRUE(env.ReadStartupFile(u"gvxx.ini"));
  EXPECT_EQ(env.appId, u"MYGAME");
  EXPECT_EQ(env.title, u"夏の日");
  EXPECT_EQ(env.givenName, u"太郎");
  EXPECT_EQ(env.familyName, u"山田");
  EXPECT_EQ(env.backlogScrollStep, -3);
  EXPECT_EQ(static_cast<int8_t>(env.screenMode), -2);
  EXPECT_EQ(env.mouseGestures, 0);
  EXPECT_EQ(env.reserved, 7);
  EXPECT_EQ(env.cursorHideMs, 65535);
  EXPECT_EQ(env.startupOptions, 0xFFF5);
}

// The 24 bytes are four strings of one character plus terminator, 4 * 4 = 16, then four
// single-byte fields and two 16-bit ones. Without its last byte the options field is cut and the
// read fails.
TEST(Environment, TheSmallestFileHas24Bytes) {
  testing_support::TempDir dir;
  testing_support::StartupFileBuilder b;
  b.appId = b.title = b.givenName = b.familyName = u"x";
  auto bytes = b.Bytes();
  ASSERT_EQ(bytes.size(), 24u);
  dir.WriteFile("gvxx.ini", bytes);
  CEnvironment env;
  EXPECT_TRUE(env.ReadStartupFile(u"gvxx.ini"));
  bytes.pop_back();
  dir.WriteFile("gvxx.ini", bytes);
  EXPECT_FALSE(CEnvironment().ReadStartupFile(u"gvxx.ini"));
}

TEST(Environment, DamagedFilesAreRejected) {
  testing_support::TempDir dir;
  std::vector<uint8_t> good = testing_support::StartupFileBuilder().Bytes();
  std::vector<uint8_t> firstUnterminated;
  testing_support::PutU16String(firstUnterminated, u"GVXX", false);
  std::vector<uint8_t> secondEmpty;
  testing_support::PutU16String(secondEmpty, u"GVXX");
  testing_support::PutU16(secondEmpty, 0);
  // Ten bytes is the length of "GVXX" with its terminator. Appending the rest of a good file gives
  // the reader plenty of data after the empty string, so the refusal comes from the emptiness and
  // not from the file's end.
  secondEmpty.insert(secondEmpty.end(), good.begin() + 10, good.end());
  std::vector<uint8_t> oddTail = firstUnterminated;
  oddTail.push_back('A');
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0x41}},
      {"first string unterminated", firstUnterminated},
      {"first string with an odd last byte", oddTail},
      {"first string empty", {0, 0, 'A', 0, 0, 0}},
      {"second string empty", secondEmpty},
      {"ends after the reserved byte", std::vector<uint8_t>(good.begin(), good.end() - 4)},
      {"ends inside the delay", std::vector<uint8_t>(good.begin(), good.end() - 3)},
      {"ends inside the options", std::vector<uint8_t>(good.begin(), good.end() - 1)},
  };
  for (const Case& c : cases) {
    dir.WriteFile("gvxx.ini", c.bytes);
    // A new object per case keeps fields stored by one failed read out of the next.
    CEnvironment env;
    EXPECT_FALSE(env.ReadStartupFile(u"gvxx.ini")) << c.what;
  }
  EXPECT_FALSE(CEnvironment().ReadStartupFile(u"missing.ini"));
}

TEST(Environment, FieldsReadBeforeTheFailureKeepTheirValues) {
  testing_support::TempDir dir;
  testing_support::StartupFileBuilder b;
  b.appId = u"APP";
  b.backlogScrollStep = 5;
  // The delay is 0 here so that it differs from the default of 2000: if half of it were used after
  // the cut, the last check would notice.
  b.cursorHideMs = 0;
  auto bytes = b.Bytes();
  // Of the last four bytes, two for the delay and two for the options, one remains. The reader has
  // to refuse half a field instead of storing its low byte.
  bytes.resize(bytes.size() - 3);  // the delay is cut
  dir.WriteFile("gvxx.ini", bytes);
  CEnvironment env;
  EXPECT_FALSE(env.ReadStartupFile(u"gvxx.ini"));
  EXPECT_EQ(env.appId, u"APP");
  EXPECT_EQ(env.backlogScrollStep, 5);
  EXPECT_EQ(env.cursorHideMs, 2000);
}

// The readers must hold for a cursor at the end, one byte before it and far past it. At 99 an
// unsigned "size minus cursor" would wrap to a huge number, so a check written that way would let
// the read through.
TEST(Environment, FieldReadersCheckTheCursor) {
  std::vector<uint8_t> buf{1, 2, 3};
  std::size_t cursor = 3;
  uint8_t byte = 0;
  uint16_t word = 0;
  std::u16string s;
  EXPECT_FALSE(ReadStartupByte(buf, cursor, byte));
  cursor = 2;
  EXPECT_FALSE(ReadStartupInt16(buf, cursor, word));
  cursor = 99;
  EXPECT_FALSE(ReadStartupString(buf, cursor, s));
  EXPECT_FALSE(ReadStartupInt16(buf, cursor, word));
  cursor = 1;
  // Bytes 2 and 3 form 0x0302, low byte first, and the cursor moves on by two to the end of the
  // buffer.
  EXPECT_TRUE(ReadStartupInt16(buf, cursor, word));
  EXPECT_EQ(word, 0x0302);
  EXPECT_EQ(cursor, 3u);
}
