// The gvxx.cfg grammar, the merge of a second file and the typed readers.
#include "settings/configuration.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/config_builder.h"
#include "support/temp_dir.h"

namespace {

// A store loaded from the bytes; each test gets its own.
struct Loaded {
  // store is declared before ok, and members are built in that order, so the load in ok's
  // initializer works on a finished store. Swapping the two would call LoadFromBytes on an object
  // not yet constructed.
  CConfiguration store;
  bool ok;
  explicit Loaded(std::string_view bytes) : ok(store.LoadFromBytes(bytes)) {}
  // A key the section doesn't hold comes back as nullptr, which the tests compare directly or pass
  // through Str.
  const char16_t* Get(std::u16string_view section, std::u16string_view key) const {
    return ConfigSection::GetString(store.FindSection(section), key);
  }
};

// Building a u16string from a null pointer is undefined, so null becomes a visible "<null>" and a
// missing key shows up as an ordinary failed comparison.
std::u16string Str(const char16_t* s) { return s ? std::u16string(s) : std::u16string(u"<null>"); }

}  // namespace

// Blanks around the name go, and so do closing brackets at the very end of the line, one or
// several; a missing one is accepted. A ']' further inside stays in the name, and ';' starts no
// comment here, so "[main window] ; note" names a section "main window] ; note".
TEST(Configuration, SectionLinesNameTheSection) {
  struct Case {
    const char* line;
    std::u16string name;
  } cases[] = {
      {"[main window]", u"main window"},
      {"[main window", u"main window"},
      {"[  main window  ]", u"main window"},
      {"\t [main window]]", u"main window"},
      {"[main window] ; note", u"main window] ; note"},
      {"[ [x]", u"[x"},
  };
  for (const Case& c : cases) {
    // A key line follows the section line, so finding "1" under the expected name proves that the
    // name was read and the section opened. The key has two characters because a line such as "a =
    // 1" fails the load.
    Loaded l(std::string(c.line) + "\r\nab = 1\r\n");
    ASSERT_TRUE(l.ok) << c.line;
    EXPECT_EQ(Str(l.Get(c.name, u"ab")), u"1") << c.line;
    EXPECT_EQ(l.store.Sections().size(), 1u) << c.line;
  }
}

// Refused are names that are empty once blanks and closing brackets are gone, names left ending in
// '[', lines without '=', one-character keys, empty values and values ending in '='. In "ab = x =
// ; c" the comment is cut first, which leaves "x =" and the same refusal.
TEST(Configuration, MalformedLinesFailTheLoad) {
  const char* cases[] = {
      "[",          "[   ]",        "[]",         "[ ]]",       "[abc [",      "[abc [ ] ]",
      "[x]\nnoequals here", "[x]\na = 1", "[x]\nab =", "[x]\nab = \t ", "[x]\nab = x =", "[x]\nab = x = ; c",
  };
  for (const char* text : cases) {
    Loaded l(text);
    EXPECT_FALSE(l.ok) << text;
  }
}

// A ';' opens a comment only after a blank, so "ab=;x y" keeps its semicolon. Further '=' signs
// and blanks right after the separator are skipped, while one inside the value stays, as in "a=b".
// An '=' that opens the line belongs to the key, hence "=a".
TEST(Configuration, KeyAndValueForms) {
  struct Case {
    const char* line;
    std::u16string key;
    std::u16string value;
  } cases[] = {
      {"ab = v ; comment", u"ab", u"v"},
      {"ab = v\t;comment", u"ab", u"v"},
      {"ab=;x y", u"ab", u";x y"},
      {"ab = a=b", u"ab", u"a=b"},
      {"ab == v", u"ab", u"v"},
      {"ab = = v", u"ab", u"v"},
      {"  bg signature  =  bg  ", u"bg signature", u"bg"},
      {"ab = 1, 2 ,3", u"ab", u"1, 2 ,3"},
      {"=a = 5", u"=a", u"5"},
  };
  for (const Case& c : cases) {
    Loaded l(std::string("[s]\n") + c.line + "\n");
    ASSERT_TRUE(l.ok) << c.line;
    EXPECT_EQ(Str(l.Get(u"s", c.key)), c.value) << c.line;
  }
}

TEST(Configuration, FreeTextBeforeTheFirstSectionAndCommentsAreIgnored) {
  Loaded l("garbage without equals\n=\n[\n; comment\n\n   \t\n[s]\n  ; ab = 2\nab = 1\n");
  // "[" before any section is still a section line, and it is malformed.
  EXPECT_FALSE(l.ok);
  // Without the lone "[", the same kind of free text passes, even "=" with no key. The last line
  // has no line end and must still be read.
  Loaded m("garbage without equals\n=\nx\n[s]\n  ; ab = 2\n\t\nab = 1");
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(Str(m.Get(u"s", u"ab")), u"1");
}

// The second [a] reopens the first one instead of replacing it, so k2 joins k1 and the later k1 =
// 3 overrides 1. The k1 of [b] is separate and keeps x.
TEST(Configuration, SplitSectionsJoinAndTheLastValueWins) {
  Loaded l("[a]\nk1 = 1\n[b]\nk1 = x\n[a]\nk2 = 2\nk1 = 3\n");
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(Str(l.Get(u"a", u"k1")), u"3");
  EXPECT_EQ(Str(l.Get(u"a", u"k2")), u"2");
  EXPECT_EQ(Str(l.Get(u"b", u"k1")), u"x");
  EXPECT_EQ(l.store.FindSection(u"A"), nullptr);  // names are case-sensitive
}

// Reading stops at the first bad line and nothing is rolled back: k1 is stored, and k2 is never
// reached although its own line is well formed. A caller that ignores the false result works with
// a partly filled store.
TEST(Configuration, AMalformedLineKeepsWhatWasReadBeforeIt) {
  Loaded l("[a]\nk1 = 1\nbroken\nk2 = 2\n");
  EXPECT_FALSE(l.ok);
  EXPECT_EQ(Str(l.Get(u"a", u"k1")), u"1");
  EXPECT_EQ(l.Get(u"a", u"k2"), nullptr);
}

TEST(Configuration, TextModeLineEndsAndCtrlZ) {
  // The Ctrl-Z stands before [t], so that section must not exist, yet the load still succeeds. The
  // cd line ends in CR CR LF and keeps one CR, which also shows that a CR is not trimmed as a
  // blank.
  Loaded l("[s]\r\nab = v\r\ncd = w\r\r\n\x1A[t]\r\nef = 1\r\n");
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(Str(l.Get(u"s", u"ab")), u"v");
  EXPECT_EQ(Str(l.Get(u"s", u"cd")), u"w\r");  // only the CR of CR LF goes
  EXPECT_EQ(l.store.FindSection(u"t"), nullptr);
}

// Brackets have to be told apart from trail bytes. Compared byte by byte, the first name would
// lose half of its last character along with the closing ']', and the unclosed second section line
// would seem to end in '[', which fails a load.
TEST(Configuration, CodePage932TextAndTrailBytesThatLookLikeBrackets) {
  testing_support::ConfigBuilder b;
  // ゾ is 0x83 0x5D and ゼ 0x83 0x5B: their trail bytes are ']' and '['.
  b.Section(u"ゾ").Key(u"fontface", u"ＭＳ ゴシック").Line(u"[ゼ").Key(u"色", u"赤 ; 注");
  Loaded l(b.Bytes());
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(Str(l.Get(u"ゾ", u"fontface")), u"ＭＳ ゴシック");
  EXPECT_EQ(Str(l.Get(u"ゼ", u"色")), u"赤");
}

// The limit counts bytes of the file, not converted characters, and holds for section names, keys
// and values alike. A two-byte character that would straddle the limit is dropped whole, so a text
// can come out at 254 bytes.
TEST(Configuration, TextsAreCutTo255BytesAtACharacterBoundary) {
  std::string longKey(300, 'k');
  std::string value255(255, 'v');
  // 254 single bytes and then a two-byte character across the 255-byte cut.
  std::string split = std::string(254, 'a') + "\x82\xA0" + "tail";
  std::string text = "[" + std::string(260, 'n') + "]\n" + longKey + " = 1\nab = " + value255 + "x\ncd = " + split + "\n";
  Loaded l(text);
  ASSERT_TRUE(l.ok);
  // The lookups use the shortened names: 260 n's and 300 k's are both stored as 255. Text past the
  // cut doesn't spill into the next field, since the value after the long key is still 1.
  const ConfigSection* s = l.store.FindSection(std::u16string(255, u'n'));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Str(s->Get(std::u16string(255, u'k'))), u"1");
  EXPECT_EQ(Str(s->Get(u"ab")), std::u16string(255, u'v'));
  // The cut after 255 bytes would fall between 0x82 and 0xA0, so both go and 254 letters remain.
  EXPECT_EQ(Str(s->Get(u"cd")), std::u16string(254, u'a'));
  // A two-byte character that ends exactly at byte 255 is kept.
  Loaded m("[s]\nab = " + std::string(253, 'a') + "\x82\xA0" + "z\n");
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(Str(m.Get(u"s", u"ab")), std::u16string(253, u'a') + u"あ");
}

TEST(Configuration, BytesThatDoNotConvertAreReplacedNotTakenFromTheLineBefore) {
  // 0x82 starts a two-byte character in code page 932, but the line ends before its second byte.
  // The x survives and the lone byte turns into U+FFFD, with nothing of "good" showing through.
  Loaded l("[s]\nab = good\ncd = x\x82\n");
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(Str(l.Get(u"s", u"cd")), u"x\uFFFD");
}

TEST(Configuration, LoadReadsAFileAndMergesOnlyWhenAsked) {
  testing_support::TempDir dir;
  // The two files overlap in a/k2 and differ in a/k1 and c/k3, so the later checks can tell
  // replacing, keeping and adding apart. The relative names work because dir's folder is the
  // current directory.
  testing_support::ConfigBuilder().Section(u"a").Key(u"k1", u"1").Key(u"k2", u"2").WriteTo("one.cfg");
  testing_support::ConfigBuilder().Section(u"a").Key(u"k2", u"b").Section(u"c").Key(u"k3", u"3").WriteTo("two.cfg");
  CConfiguration store;
  EXPECT_FALSE(store.Load(u"missing.cfg"));
  ASSERT_TRUE(store.Load(u"one.cfg"));
  EXPECT_FALSE(store.Load(u"missing.cfg"));  // the store is unchanged
  EXPECT_EQ(Str(ConfigSection::GetString(store.FindSection(u"a"), u"k1")), u"1");

  ASSERT_TRUE(store.Load(u"two.cfg"));  // merge flag 0: emptied first
  // k1 stands only in one.cfg, so its absence shows that the store was emptied before two.cfg was
  // read.
  EXPECT_EQ(ConfigSection::GetString(store.FindSection(u"a"), u"k1"), nullptr);

  // The flag is still 0 here, so this load starts the merge from exactly k1 = 1 and k2 = 2.
  ASSERT_TRUE(store.Load(u"one.cfg"));
  store.SetMergeFlag(1);
  ASSERT_TRUE(store.Load(u"TWO.CFG"));  // names resolve without case
  // After the merge k1 is kept from the first file, k2 is overwritten from 2 to b, and section c
  // is new.
  EXPECT_EQ(Str(ConfigSection::GetString(store.FindSection(u"a"), u"k1")), u"1");
  EXPECT_EQ(Str(ConfigSection::GetString(store.FindSection(u"a"), u"k2")), u"b");
  EXPECT_EQ(Str(ConfigSection::GetString(store.FindSection(u"c"), u"k3")), u"3");
}

// A null section name creates nothing and returns nullptr. Asking twice for the same name returns
// the same object, so values set through the first pointer are not lost.
TEST(Configuration, StoreOperations) {
  CConfiguration store;
  EXPECT_EQ(store.GetOrCreateSection(static_cast<const char16_t*>(nullptr)), nullptr);
  ConfigSection* s = store.GetOrCreateSection(u"x");
  EXPECT_EQ(store.GetOrCreateSection(u"x"), s);
  // A null key or a null value makes Set do nothing at all, not even store an empty entry.
  s->Set(u"ab", static_cast<const char16_t*>(nullptr));
  s->Set(static_cast<const char16_t*>(nullptr), u"v");
  EXPECT_TRUE(s->Values().empty());
  s->Set(u"ab", u"1");
  s->Set(u"ab", u"2");
  EXPECT_EQ(Str(s->Get(u"ab")), u"2");
  store.Clear();
  EXPECT_EQ(store.FindSection(u"x"), nullptr);
}

// This reader is decimal only: "0x10" stops at the x and gives 0, and "010" is ten. Leading blanks
// and a sign are accepted, text after the digits is ignored, and results beyond the int range
// stick at INT_MAX or INT_MIN, even for a number too long for 64 bits.
TEST(ConfigReaders, Int) {
  struct Case {
    const char16_t* text;
    int expected;
  } cases[] = {
      {u"0x10", 0},          {u"  -12abc", -12},       {u"+7", 7},
      {u"2147483647", INT_MAX}, {u"2147483648", INT_MAX}, {u"99999999999999999999", INT_MAX},
      {u"-2147483648", INT_MIN}, {u"-2147483649", INT_MIN}, {u"abc", 0},
      {u"010", 10},
  };
  ConfigSection s;
  for (const Case& c : cases) {
    s.Set(u"k", c.text);
    // The message prints the text's length because an ostream has no output operator for a
    // u16string.
    EXPECT_EQ(GetConfigInt(&s, u"k"), c.expected) << Str(c.text).size();
  }
  EXPECT_EQ(GetConfigInt(&s, u"missing"), 0);
  EXPECT_EQ(GetConfigInt(nullptr, u"k"), 0);
}

// Unlike the int reader, this one takes its base from the prefix: 0x is hexadecimal and a leading
// 0 octal, so "010" is 8 and "09" stops after the 0. A minus sign wraps modulo 2^32, so
// -4294967295 gives 1, while a magnitude over 4294967295 gives the maximum with or without the
// sign.
TEST(ConfigReaders, Unsigned) {
  struct Case {
    const char16_t* text;
    uint32_t expected;
  } cases[] = {
      {u"0x10", 16u},          {u"010", 8u},           {u"09", 0u},
      {u"-1", 0xFFFFFFFFu},    {u"4294967295", 0xFFFFFFFFu}, {u"4294967296", 0xFFFFFFFFu},
      {u"-4294967295", 1u},    {u"-4294967296", 0xFFFFFFFFu}, {u"0xff000000", 0xFF000000u},
      {u" 0XaB", 0xABu},       {u"0x", 0u},            {u"x1", 0u},
  };
  ConfigSection s;
  for (const Case& c : cases) {
    s.Set(u"k", c.text);
    EXPECT_EQ(GetConfigUnsigned(&s, u"k"), c.expected) << Str(c.text).size();
  }
  EXPECT_EQ(GetConfigUnsigned(nullptr, u"k"), 0u);
}

TEST(ConfigReaders, PairAndRect) {
  ConfigSection s;
  // Starting at 9 makes a written zero visible: the readers set their outputs even when they
  // return false.
  int a = 9, b = 9, c = 9, d = 9;
  s.Set(u"k", u"12");
  // One number where two are wanted returns false, but a still gets the 12 and b is zeroed.
  // Callers that want to keep old values on failure must save them first.
  EXPECT_FALSE(GetConfigIntPair(&s, u"k", a, b));
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 0);
  s.Set(u"k", u"12 , 34");
  EXPECT_TRUE(GetConfigIntPair(&s, u"k", a, b));
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 34);
  // Both numbers follow the prefix rule: 0x1F is 31 and octal 017 is 15. Blanks and tabs around
  // the comma don't count.
  s.Set(u"k", u"0x1F,\t017");
  EXPECT_TRUE(GetConfigIntPair(&s, u"k", a, b));
  EXPECT_EQ(a, 31);
  EXPECT_EQ(b, 15);
  EXPECT_FALSE(GetConfigIntPair(&s, u"missing", a, b));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);

  s.Set(u"r", u"0x10, 010 ,-5,\t7");
  EXPECT_TRUE(GetConfigRect(&s, u"r", a, b, c, d));
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{16, 8, -5, 7}));
  // The numbers that are present are stored before the failure is reported, so three of them give
  // {1, 2, 3, 0}; a null section gives four zeros.
  s.Set(u"r", u"1, 2 ,3");
  EXPECT_FALSE(GetConfigRect(&s, u"r", a, b, c, d));
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{1, 2, 3, 0}));
  EXPECT_FALSE(GetConfigRect(nullptr, u"r", a, b, c, d));
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{0, 0, 0, 0}));
}

// Commas separate the numbers and an empty place counts as 0, so "1,,2" gives three values and
// "5," ends in a 0. Without a comma the list stops, so "1 2" is just {1}. Prefixes work as above,
// which makes -010 equal -8.
TEST(ConfigReaders, IntList) {
  struct Case {
    const char16_t* text;
    std::vector<int> expected;
  } cases[] = {
      {u"1, 2, 3", {1, 2, 3}},
      {u"1 2", {1}},
      {u"1,,2", {1, 0, 2}},
      {u"0x10 ,-010, 99999999999", {16, -8, INT_MAX}},
      {u"x", {0}},
      {u"5,", {5, 0}},
  };
  ConfigSection s;
  std::vector<int> out;
  for (const Case& c : cases) {
    s.Set(u"k", c.text);
    EXPECT_TRUE(GetConfigIntList(&s, u"k", out));
    EXPECT_EQ(out, c.expected) << Str(c.text).size();
  }
  // A missing key returns false and also empties the list, whereas the string list reader leaves
  // its output untouched in that case.
  EXPECT_FALSE(GetConfigIntList(&s, u"missing", out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(ParseIntList(out, nullptr));
}

// Blanks and commas both separate words, and a run of them at the end adds no empty word, but a
// comma at the very start does yield one. first is included and last is not: 1 and 2 pick just "b"
// from "a b c", and 0 and 0 give an empty list with a true result.
TEST(ConfigReaders, StringList) {
  struct Case {
    const char16_t* text;
    uint32_t first, last;
    std::vector<std::u16string> expected;
  } cases[] = {
      {u"a, b ,c", 0, 0xFFFFFFFFu, {u"a", u"b", u"c"}},
      {u"a b,, \t", 0, 0xFFFFFFFFu, {u"a", u"b"}},
      {u",a", 0, 0xFFFFFFFFu, {u"", u"a"}},
      {u"a b c", 1, 2, {u"b"}},
      {u"a b c", 1, 0xFFFFFFFFu, {u"b", u"c"}},
      {u"a b c", 0, 0, {}},
  };
  ConfigSection s;
  for (const Case& c : cases) {
    std::vector<std::u16string> out{u"old"};
    s.Set(u"k", c.text);
    EXPECT_TRUE(GetConfigStringList(&s, u"k", out, c.first, c.last));
    EXPECT_EQ(out, c.expected) << Str(c.text).size();
  }
  // Two failures differ in what they leave: a missing key keeps "old" in the list, an empty value
  // clears it. The false result alone doesn't tell which happened.
  std::vector<std::u16string> out{u"old"};
  EXPECT_FALSE(GetConfigStringList(&s, u"missing", out));
  EXPECT_EQ(out, std::vector<std::u16string>{u"old"});
  s.Set(u"empty", u"");
  EXPECT_FALSE(GetConfigStringList(&s, u"empty", out));
  EXPECT_TRUE(out.empty());
}

// Text after the number is ignored, so "1.5xyz" reads as 1.5. Hexadecimal and "nan" both give 0,
// so a caller never gets a not-a-number value from "nan" in the file.
TEST(ConfigReaders, Real) {
  struct Case {
    const char16_t* text;
    double expected;
  } cases[] = {
      {u"0.5", 0.5}, {u" -0.25", -0.25}, {u"1e-1", 0.1}, {u"abc", 0.0}, {u"0x10", 0.0}, {u"1.5xyz", 1.5}, {u"nan", 0.0},
  };
  ConfigSection s;
  for (const Case& c : cases) {
    s.Set(u"k", c.text);
    EXPECT_DOUBLE_EQ(GetConfigReal(&s, u"k"), c.expected) << Str(c.text).size();
  }
  EXPECT_EQ(GetConfigReal(nullptr, u"k"), 0.0);
}
