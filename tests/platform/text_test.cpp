// Code page 932 conversions and the wide formatter.
#include <gtest/gtest.h>

#include "platform/text/text.h"

using platform::text::Format;

TEST(Cp932, RoundTripsJapaneseAndKeepsBackslash) {
  // "ＭＳ ゴシック" in CP932, then a backslash that must stay U+005C (not the yen sign).
  std::string bytes = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e\\";
  std::u16string wide;
  // Second bytes such as 0x53 and 0x56 are ASCII letters on their own, so the bytes have to be
  // read in pairs.
  ASSERT_TRUE(platform::text::FromCp932(bytes, wide));
  EXPECT_EQ(wide, u"ＭＳ ゴシック\\");
  std::string back;
  ASSERT_TRUE(platform::text::ToCp932(wide, back));
  EXPECT_EQ(back, bytes);
}

TEST(Cp932, RejectsACutDoubleByteCharacter) {
  std::u16string wide;
  // 0x82 opens a pair whose second byte is missing. This form reports failure, while the one below
  // puts U+FFFD in its place and keeps the text before it.
  EXPECT_FALSE(platform::text::FromCp932("a\x82", wide));
  EXPECT_EQ(platform::text::FromCp932(std::string_view("a\x82")), u"a\uFFFD");
}

TEST(Utf8, RoundTripsSurrogatePairs) {
  // U+1F600 takes two UTF-16 units but one UTF-8 sequence of four bytes, so the halves must be
  // joined first.
  std::u16string s = u"a\u00e9\u3042\U0001F600";
  EXPECT_EQ(platform::text::FromUtf8(platform::text::ToUtf8(s)), s);
}

TEST(Format, FollowsTheWideConventions) {
  struct Case {
    std::u16string got;
    // %s takes wide text, %S and %hs narrow text, read as code page 932. The sign counts in the
    // width, so %03d of -1 gives -01, and 0.125 is a tie that goes to the even 0.12.
    std::u16string want;
  } cases[] = {
      {Format(u"%s[%dfps]", u"タイトル", 60), u"タイトル[60fps]"},
      {Format(u"%S", "\x82\xa0"), u"あ"},
      {Format(u"%02d:%02d:%02d.%03d ", 9, 5, 7, 42), u"09:05:07.042 "},
      {Format(u"%ssave\\no%03d", u"", -1), u"save\\no-01"},
      {Format(u"%x %X %u", 255u, 255u, 4294967295u), u"ff FF 4294967295"},
      {Format(u"%c%c", u'あ', u'b'), u"あb"},
      {Format(u"%5s|%-5s|", u"ab", u"cd"), u"   ab|cd   |"},
      {Format(u"%.2f", 0.125), u"0.12"},
      {Format(u"100%%"), u"100%"},
      {Format(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
      {Format(u"%ld", -5L), u"-5"},
      {Format(u"%hs", "abc"), u"abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(NoCase, ComparesAsciiOnly) {
  EXPECT_TRUE(platform::text::EqualsNoCase(u"BG01.Png", u"bg01.png"));
  // Full-width letters are outside ASCII and are not folded.
  EXPECT_FALSE(platform::text::EqualsNoCase(u"Ａ", u"ａ"));
  // By raw codes a comes after A. Only with folding does c against d decide.
  EXPECT_LT(platform::text::CompareNoCase(u"abc", u"ABD"), 0);
  EXPECT_EQ(platform::text::CompareNoCase(u"abc", u"ABC"), 0);
}
