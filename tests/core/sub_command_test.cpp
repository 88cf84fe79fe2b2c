// Reading sub-command texts: which command a text is, its operands, the number reader's bounds
// and the log line's variable substitution.
#include <gtest/gtest.h>

#include <limits>

#include "core/sub_command.h"

namespace {

using K = SubCommandKind;

// Fields left out of a row keep their defaults, so a row that names no number, variable or word
// also checks that the parser leaves 0 and empty strings there.
struct Case {
  const char16_t* text;
  K kind;
  int32_t number = 0;
  std::u16string variable = {};
  std::u16string word = {};
};

// Names match in either case, and most must match whole: "maps" is no command, while "sync5" may
// carry its number directly. The sync number is held to 2..255, so a missing number, 1 and -4 all
// give 2, and 300 gives 255. An action type of -3 becomes 0 instead. The word after "open" is cut
// to 15 characters. "pan off" ignores case, but the side letter must be a capital with exactly two
// digits after it.
TEST(SubCommandTest, ReadsEachFormAndItsOperands) {
  const Case cases[] = {
      {u"auto save", K::kAutoSave},
      {u"AUTO SAVE", K::kAutoSave},
      {u"Custom Map", K::kCustomMap},
      {u"map", K::kMap},
      {u"maps", K::kNone},
      {u"Museum", K::kMuseum},
      {u"museum 1", K::kNone},
      {u"op", K::kOpeningMovie},
      {u"StaffRoll", K::kStaffRollMovie},
      {u"sync", K::kSync, 2},
      {u"sync1", K::kSync, 2},
      {u"SYNC -4", K::kSync, 2},
      {u"sync5", K::kSync, 5},
      {u"sync 300", K::kSync, 255},
      {u"forced layeraction", K::kForcedLayerAction},
      {u"actiontype3", K::kActionType, 3},
      {u"ActionType-3", K::kActionType, 0},
      {u"is animeted  @a , 3", K::kIsAnimated, 3, u"@a"},
      {u"is animeted #b", K::kIsAnimated, 0, u"#b"},
      {u"random bg", K::kRandomBackground},
      {u"random  #n , 6", K::kRandom, 6, u"#n"},
      {u"random #n", K::kRandom, 0, u"#n"},
      {u"open save, 3", K::kOpen, 3, {}, u"save"},
      {u"open Config", K::kOpen, 0, {}, u"Config"},
      {u"open freesightfreesight,1", K::kOpen, 1, {}, u"freesightfreesi"},
      {u"pan off", K::kPanOff},
      {u"pan OFF", K::kPanOff},
      {u"pan l01", K::kPanInvalid},
      {u"pan L1", K::kPanInvalid},
      {u"pan R1x", K::kPanInvalid},
      {u"pan ", K::kPanInvalid},
      {u"store flags", K::kStoreFlags},
      {u"Restore Flags", K::kRestoreFlags},
      {u"set levelmeter  @a extra", K::kSetLevelMeter, 0, u"@a"},
      {u"", K::kNone},
      {u"nothing at all", K::kNone},
  };
  for (const Case& c : cases) {
    // Each char16_t is narrowed to one char for the failure message, which loses nothing because
    // the texts in the table are plain ASCII.
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    const SubCommand s = ParseSubCommand(c.text, false);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.number, c.number);
    EXPECT_EQ(s.variable, c.variable);
    EXPECT_EQ(s.word, c.word);
  }
}

// The side becomes a full-left or full-right pan of -1 or 1, values a float holds exactly, so
// comparing with plain equality is sound.
TEST(SubCommandTest, PanKeepsTheSideAndTheTwoDigitsAsTheVoiceKey) {
  const SubCommand left = ParseSubCommand(u"pan L07", false);
  ASSERT_EQ(left.kind, K::kPan);
  EXPECT_EQ(left.pan, -1.0f);
  // The first digit sits in the low 16 bits and the second in the high 16 bits: '0' is 0x30 and
  // '7' is 0x37, so "07" gives 0x00370030.
  EXPECT_EQ(left.key, static_cast<uint32_t>(u'0') | (static_cast<uint32_t>(u'7') << 16));
  const SubCommand right = ParseSubCommand(u"pan R12", false);
  ASSERT_EQ(right.kind, K::kPan);
  EXPECT_EQ(right.pan, 1.0f);
}

TEST(SubCommandTest, TheLogCommandsNeedTheScriptLog) {
  // The second argument says whether the script log is on. With it off these texts are no commands
  // at all, rather than commands without effect.
  for (const char16_t* text : {u"begin count", u"end count", u"log text"})
    EXPECT_EQ(ParseSubCommand(text, false).kind, K::kNone);
  EXPECT_EQ(ParseSubCommand(u"Begin Count", true).kind, K::kBeginCount);
  EXPECT_EQ(ParseSubCommand(u"end count", true).kind, K::kEndCount);
  // Only the command word is matched without regard to case; the text after it is kept as written,
  // quotes included, ready for ExpandSubCommandLog.
  const SubCommand log = ParseSubCommand(u"LOG a 'x'", true);
  EXPECT_EQ(log.kind, K::kLog);
  EXPECT_EQ(log.rest, u"a 'x'");
}

// The reader skips leading blanks, takes one optional sign and stops at the first character that
// is not a digit. With no digits the result is 0.
TEST(SubCommandTest, NumbersStopAtTheirEndAndAtTheRange) {
  EXPECT_EQ(ReadSubCommandNumber(u""), 0);
  EXPECT_EQ(ReadSubCommandNumber(u"abc"), 0);
  EXPECT_EQ(ReadSubCommandNumber(u" \t-12x"), -12);
  EXPECT_EQ(ReadSubCommandNumber(u"+7"), 7);
  EXPECT_EQ(ReadSubCommandNumber(u"-"), 0);
  EXPECT_EQ(ReadSubCommandNumber(u"2147483647"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(ReadSubCommandNumber(u"-2147483648"), std::numeric_limits<int32_t>::min());
  // This has more digits than a 64-bit integer can hold, so the limit must be applied while
  // reading, not after the whole value is summed.
  EXPECT_EQ(ReadSubCommandNumber(u"99999999999999999999999"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(ReadSubCommandNumber(u"-99999999999999999999999"), std::numeric_limits<int32_t>::min());
}

// The known words map to multiples of 16, from 16 to 112, in either case. 0 means no screen, and a
// longer word such as "saves" does not match by its beginning.
TEST(SubCommandTest, ScreenWordsNameTheirScreens) {
  EXPECT_EQ(SubCommandScreenId(u"save"), 16);
  EXPECT_EQ(SubCommandScreenId(u"LOAD"), 32);
  EXPECT_EQ(SubCommandScreenId(u"config"), 48);
  EXPECT_EQ(SubCommandScreenId(u"backlog"), 64);
  EXPECT_EQ(SubCommandScreenId(u"status"), 80);
  EXPECT_EQ(SubCommandScreenId(u"dress"), 96);
  EXPECT_EQ(SubCommandScreenId(u"FreeSight"), 112);
  EXPECT_EQ(SubCommandScreenId(u"saves"), 0);
  EXPECT_EQ(SubCommandScreenId(u""), 0);
}

TEST(SubCommandTest, LogLinesPutValuesInPlaceOfQuotedNames) {
  // The name arrives with its @ or # sign but without the quotes. An unknown name yields an empty
  // string.
  auto lookup = [](const std::u16string& name) -> std::u16string {
    if (name == u"@a") return u"3";
    if (name == u"#b") return u"10";
    return {};
  };
  EXPECT_EQ(ExpandSubCommandLog(u"a is '@a' and b is '#b' now", lookup), u"a is 3 and b is 10 now");
  // The quoted name disappears and the spaces on both sides stay, which leaves two in a row.
  EXPECT_EQ(ExpandSubCommandLog(u"none '@zz' here", lookup), u"none  here");
  // A quote that is never closed takes its name up to the end of the text.
  EXPECT_EQ(ExpandSubCommandLog(u"open '@a", lookup), u"open 3");
  EXPECT_EQ(ExpandSubCommandLog(u"tail '#b' '@a", lookup), u"tail 10 3");
  EXPECT_EQ(ExpandSubCommandLog(u"''", lookup), u"");
  EXPECT_EQ(ExpandSubCommandLog(u"plain", lookup), u"plain");
}

}  // namespace
