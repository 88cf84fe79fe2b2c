// bu.lst: tokens, the brace structure, the leniency towards malformed text and the file itself.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/text.h"
#include "settings/bustup_list.h"
#include "support/temp_dir.h"

namespace {

// Entries written as "[a b][c]|[d]": '|' between entries, brackets around groups.
std::string Shape(const BustupList& list) {
  std::string out;
  for (std::size_t e = 0; e < list.entries.size(); ++e) {
    if (e != 0) out += '|';
    for (const auto& group : list.entries[e]) {
      out += '[';
      for (std::size_t n = 0; n < group.size(); ++n) {
        if (n != 0) out += ' ';
        out += platform::text::ToUtf8(group[n]);
      }
      out += ']';
    }
  }
  return out;
}

std::string Parse(std::string_view text) {
  BustupList list;
  list.entries.push_back({{u"stale"}});
  ParseBustupList(reinterpret_cast<const uint8_t*>(text.data()), text.size(), list);
  return Shape(list);
}

TEST(BustupListTest, StructureAndMalformedText) {
  struct Case {
    std::string_view text;
    std::string shape;
  } cases[] = {
      {"", ""},
      {"# only a comment\r\n; and another", ""},
      {"{{\"bu01u0000a01\" \"bu01u0000a02\"}{\"bu01m0000a01\"}}\r\n{{\"x\"}}", "[bu01u0000a01 bu01u0000a02][bu01m0000a01]|[x]"},
      {"{\t{ \"a\"\n\"\" }}", "[a ]"},                        // the empty string is a name
      {"{{\"a\" , x \"b\"}}", "[a b]"},                        // stray tokens in a group are skipped
      {"{{\"a\"}} {{\"b\"}} junk {{\"c\"}}", "[a]|[b]"},      // text after the list is ignored
      {"{{\"a\" \"b", "[a b]"},                                 // an unterminated string and group
      {"{{\"a\"} \"b\" {\"c\"}} {{\"d\"}}", "[a]|"},  // a name outside a group ends the entry, the rest follows suit
      {"{{\"a\"}} # last comment, no line end", "[a]"},
      {"{{\"a#b;c\"}}", "[a#b;c]"},                             // comment marks inside a string
      {"{{\"a\"}}\x1A{{\"b\"}}", "[a]"},                        // a Ctrl-Z ends the list like any stray byte
      {std::string_view("{{\"a\"\0\"b\"}}", 11), "[a]"},      // a zero byte ends the text
      {"{}{{\"a\"}}", "|[a]"},                                   // an empty entry, then one more
      {"{{}}", "[]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.shape) << c.text;
}

TEST(BustupListTest, TokensAndCodePage932) {
  const std::string text = "\"\x83\x65\x83\x58\x83\x67\" } 7";  // "テスト" in code page 932
  BustupList list;
  const char* cursor = text.data();
  const char* end = cursor + text.size();
  EXPECT_EQ(NextBustupListToken(cursor, end, list), BustupList::kTokenString);
  EXPECT_EQ(list.scratch, u"テスト");
  EXPECT_EQ(NextBustupListToken(cursor, end, list), '}');
  EXPECT_TRUE(list.scratch.empty());
  EXPECT_EQ(NextBustupListToken(cursor, end, list), '7');
  EXPECT_EQ(NextBustupListToken(cursor, end, list), 0);
  EXPECT_EQ(NextBustupListToken(cursor, end, list), 0);
}

TEST(BustupListTest, FileInTheCurrentDirectory) {
  testing_support::TempDir dir;
  BustupList list;
  list.entries.push_back({{u"kept"}});
  EXPECT_EQ(LoadBustupList(list), -1);  // no file: the list is left alone
  EXPECT_EQ(Shape(list), "[kept]");
  dir.WriteFile("bu.lst", std::string_view("{{\"bu02f0000a01\"}}\r\n"));
  EXPECT_EQ(LoadBustupList(list), 0);
  EXPECT_EQ(Shape(list), "[bu02f0000a01]");
  dir.WriteFile("bu.lst", std::string_view(""));
  EXPECT_EQ(LoadBustupList(list), 0);
  EXPECT_TRUE(list.entries.empty());
}

}  // namespace
