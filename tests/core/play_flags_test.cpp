// The play-state word, the stopwatch and the window-name reading.
#include <gtest/gtest.h>

#include "core/stopwatch.h"
#include "platform/clock/manual/manual_clock.h"
#include "settings/play_flags.h"
#include "ui/windows/byte_order.h"

// Checks the play-flag word with its stored copy, the stopwatch, and the reading of four bytes as
// one number. The flags and the stopwatch are process-wide state that outlives a test, so the
// tests that change them reset them both before and after use. The predicate and byte-order tests
// pass their values in and touch no shared state.
TEST(PlayFlags, StartsZeroAndIsOneObjectUntilReset) {
  ResetPlayFlags();
  EXPECT_EQ(GetPlayFlags().current, 0u);
  EXPECT_EQ(GetPlayFlags().stored, 0u);
  GetPlayFlags().current = kPlaySkip | kPlayAuto;
  GetPlayFlags().stored = kPlayReplay;
  EXPECT_EQ(&GetPlayFlags(), &GetPlayFlags());
  EXPECT_EQ(GetPlayFlags().current, 6u);
  ResetPlayFlags();
  EXPECT_EQ(GetPlayFlags().current, 0u);
  EXPECT_EQ(GetPlayFlags().stored, 0u);
}

TEST(PlayFlags, LowByteTests) {
  struct Case {
    uint32_t word;
    bool screenOpen;
    bool onlyReplay;
    bool shownNoScreen;
  } cases[] = {
      {0x00, false, true, true},
      {kPlayReplay, false, true, true},
      {kPlayWindowsHidden, false, false, false},
      {kPlaySkip, false, false, true},
      {kPlayAuto | kPlayReplay, false, false, true},
      {16, true, false, false},
      {112 | kPlayReplay, true, false, false},
      {kPlayThumbnail, false, true, true},  // only the low byte is tested
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(IsScreenOpen(c.word), c.screenOpen);
    EXPECT_EQ(OnlyReplayFlag(c.word), c.onlyReplay);
    EXPECT_EQ(WindowsShownNoScreen(c.word), c.shownNoScreen);
  }
  // The screen number occupies bits of its own in the word: 48 comes back unchanged although the
  // auto and hidden flags are set beside it.
  EXPECT_EQ(OpenScreenId(48 | kPlayAuto | kPlayWindowsHidden), 48u);
}

TEST(ReadUInt32LE, WindowNamesAndHighBytes) {
  EXPECT_EQ(ReadUInt32LE("mesg"), 0x6773656Du);
  EXPECT_EQ(ReadUInt32LE("game"), 0x656D6167u);
  EXPECT_EQ(ReadUInt32LE("info"), 0x6F666E69u);
  EXPECT_EQ(ReadUInt32LE("lvmt"), 0x746D766Cu);
  const uint8_t bytes[] = {0x01, 0x80, 0xFF, 0x7F};
  // The first byte is the lowest: 0x01, then 0x80 << 8, 0xFF << 16 and 0x7F << 24.
  EXPECT_EQ(ReadUInt32LE(bytes), 0x7FFF8001u);
  // A char may be signed, so 0xFF and 0xFE must be widened as unsigned bytes or their sign bits
  // would spill upwards.
  static_assert(ReadUInt32LE("\xff\xfe\x00\x01") == 0x0100FEFFu);
}

TEST(Stopwatch, ReadsZeroUntilInitialisedThenCountsFromBegin) {
  platform::ScopedManualClock clock(5000);
  ResetStopwatch();
  EXPECT_FALSE(IsStopwatchInitialised());
  EXPECT_EQ(GetElapsedMilliseconds(), 0.0);

  InitStopwatch();
  EXPECT_TRUE(IsStopwatchInitialised());
  // "end count" before any "begin count": the time since the counter's origin.
  EXPECT_DOUBLE_EQ(GetElapsedMilliseconds(), 5000.0);

  // Begin moves the start to the clock's 5000, so the next reading is 1234 and not 6234.
  BeginStopwatch();
  clock.clock.Advance(1234);
  EXPECT_DOUBLE_EQ(GetElapsedMilliseconds(), 1234.0);
  // Reset puts the process-start state back for the next test.
  ResetStopwatch();
  EXPECT_EQ(GetElapsedMilliseconds(), 0.0);
}
