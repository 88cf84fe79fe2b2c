// Layout of the text surfaces without pixels: markup, colours, line breaks with hanging
// characters, sizes, reveal steps and measuring.
#include <gtest/gtest.h>

#include "graphics/dib_text.h"
#include "graphics/text_layout.h"
#include "platform/fonts/fake/fake_fonts.h"

namespace {

struct Drawn {
  int32_t x, y;
  char16_t c;
};

// Reveals the whole text and records where each character went.
std::vector<Drawn> Reveal(TextCursor& cursor) {
  std::vector<Drawn> out;
  auto draw = [&](int32_t x, int32_t y, char16_t c) { out.push_back({x, y, c}); };
  while (cursor.Step(draw)) {
  }
  return out;
}

TextCursor Cursor(const std::u16string& text, uint32_t perLine = 20) {
  TextCursor c;
  c.charactersPerLine = perLine;
  c.characterPitch = 10;
  c.linePitch = 30;
  c.text = text;
  return c;
}

// The line (0-based) of each drawn character.
std::vector<int> Lines(const std::vector<Drawn>& drawn) {
  std::vector<int> lines;
  for (const Drawn& d : drawn) lines.push_back(d.y / 30);
  return lines;
}

TEST(NoLineStart, HoldsTheTwentyNineCharacters) {
  const std::u16string set = u"\u3000～…、。）？！』」ぁぃぅぇぉっゃゅょァィゥェォッャュョ";
  for (char16_t c : set) EXPECT_TRUE(IsNoLineStartChar(c)) << static_cast<int>(c);
  EXPECT_TRUE(IsNoLineStartChar(u'\0'));
  for (char16_t c : std::u16string(u"あア「（.,!?ー・ ")) EXPECT_FALSE(IsNoLineStartChar(c)) << static_cast<int>(c);
}

TEST(LineBreaking, AFullLineTakesOneHangingCharacterAtMost) {
  const std::u16string line(20, u'あ');
  struct Case {
    std::u16string tail;
    std::vector<int> tailLines;  // lines of the characters after the twenty
  } cases[] = {
      {u"。x", {0, 1}},   // 。 hangs, the break follows it
      {u"あx", {1, 1}},   // あ starts the next line
      {u"。、x", {0, 1, 1}},  // only one may hang
      {u"っ」", {0, 1}},
  };
  for (const Case& c : cases) {
    TextCursor cursor = Cursor(line + c.tail);
    std::vector<int> lines = Lines(Reveal(cursor));
    ASSERT_EQ(lines.size(), 20 + c.tail.size());
    for (size_t i = 0; i < 20; ++i) ASSERT_EQ(lines[i], 0);
    std::vector<int> tail(lines.begin() + 20, lines.end());
    EXPECT_EQ(tail, c.tailLines) << "tail of " << c.tail.size();
  }
}

TEST(LineBreaking, TheHangingTestReadsTheRawNextCharacter) {
  // Markup before the 。 hides it from the test: the line breaks before the markup.
  TextCursor cursor = Cursor(std::u16string(20, u'あ') + u"\\r。");
  std::vector<Drawn> drawn = Reveal(cursor);
  ASSERT_EQ(drawn.size(), 21u);
  EXPECT_EQ(drawn[20].y, 30);
  EXPECT_EQ(drawn[20].x, 0);
}

TEST(LineBreaking, SizesCountTowardTheLineInNormalUnits) {
  struct Case {
    std::u16string prefix;
    size_t perLine;  // characters on the first line
    int32_t pitch;   // x step
  } cases[] = {{u"\\b", 10, 20}, {u"\\s", 27, 7}, {u"", 20, 10}};
  for (const Case& c : cases) {
    TextCursor cursor = Cursor(c.prefix + std::u16string(60, u'あ'));
    std::vector<Drawn> drawn = Reveal(cursor);
    ASSERT_EQ(drawn.size(), 60u);
    for (size_t i = 0; i < c.perLine; ++i) ASSERT_EQ(drawn[i].y, 0) << i;
    EXPECT_GT(drawn[c.perLine].y, 0) << c.perLine;
    EXPECT_EQ(drawn[c.perLine].x, 0);
    EXPECT_EQ(drawn[1].x, c.pitch);  // floor(pitch x size): 7.5 gives 7
  }
  // The line pitch grows with the size in force at the break.
  TextCursor big = Cursor(u"\\b" + std::u16string(11, u'あ'));
  EXPECT_EQ(Reveal(big).back().y, 60);
}

TEST(Markup, SizeNewLineAndUnknownEscapes) {
  TextCursor cursor = Cursor(u"ab\\ncd\\qe\\n\\bf\\mg");
  std::vector<Drawn> drawn = Reveal(cursor);
  std::u16string chars;
  for (const Drawn& d : drawn) chars += d.c;
  EXPECT_EQ(chars, u"abcdefg");
  EXPECT_EQ(drawn[2].x, 0);  // c starts the second line
  EXPECT_EQ(drawn[2].y, 30);
  EXPECT_EQ(drawn[4].x, 20);  // \q went without a trace: e follows d
  EXPECT_EQ(drawn[5].y, 60);  // f after the second \n, at size 2.0
  EXPECT_EQ(drawn[6].x, 20);  // g at size 1.0 after f's 20 pixels
  EXPECT_EQ(cursor.text, u"abcdefg");  // markup is removed as the reveal reaches it
}

TEST(Markup, ABackslashAtTheEndRemovesOnlyItself) {
  TextCursor cursor = Cursor(u"ab\\");
  std::vector<Drawn> drawn = Reveal(cursor);
  // a, b, then the end of the text that the backslash left.
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[1].c, u'b');
  EXPECT_EQ(drawn[2].c, u'\0');
  EXPECT_EQ(cursor.text, u"ab");
  std::u16string s = u"x\\";
  cursor.ParseMarkup(1, s);
  EXPECT_EQ(s, u"x");
}

TEST(Markup, ColourTagsPushPopAndReset) {
  TextCursor c = Cursor(u"");
  c.defaultColour = 0x00ABCDEF;
  c.currentColour = 0x00ABCDEF;
  struct Step {
    std::u16string markup;
    uint32_t colour;
    size_t depth;
  } steps[] = {
      {u"<color ff0000>", 0x000000FF, 1},
      {u"< color\t00ff80 >", 0x0080FF00, 2},
      {u"<color 12>", 0x00000012, 3},        // missing digits count 0
      {u"<color zz34x6>", 0x00063400, 4},    // so do other characters
      {u"\\r", 0x00ABCDEF, 4},               // the default colour, the stack untouched
      {u"</color>", 0x00000012, 3},
      {u"< / color >", 0x0080FF00, 2},
      {u"</colour>", 0x0080FF00, 2},         // another word: removed, nothing else
      {u"<size 3>", 0x0080FF00, 2},
      {u"</color>", 0x000000FF, 1},
      {u"</color>", 0x00ABCDEF, 0},
      {u"</color>", 0x00ABCDEF, 0},          // an empty stack gives the default colour
  };
  for (const Step& s : steps) {
    std::u16string text = s.markup + u"x";
    c.ParseMarkup(0, text);
    EXPECT_EQ(text, u"x");
    EXPECT_EQ(c.currentColour, s.colour);
    EXPECT_EQ(c.colourStack.size(), s.depth);
  }
  c.currentColour = 0x00000001;
  std::u16string text = u"</color>x";
  c.ParseMarkup(0, text);
  EXPECT_EQ(c.currentColour, 0x00ABCDEFu);
}

TEST(Markup, AnOpenTagWithoutItsEndIsText) {
  TextCursor cursor = Cursor(u"a<color ff0000");
  std::vector<Drawn> drawn = Reveal(cursor);
  ASSERT_EQ(drawn.size(), 14u);
  EXPECT_EQ(drawn[1].c, u'<');
  EXPECT_EQ(cursor.currentColour, TextCursor::kWhite);
}

TEST(Reveal, StepsEndAtTheTextAndTheColourReturnsToTheDefault) {
  TextCursor cursor = Cursor(u"a<color ff0000>b</color><color 00ff00>");
  cursor.defaultColour = cursor.currentColour = 0x00123456;
  std::vector<uint32_t> colours;
  auto draw = [&](int32_t, int32_t, char16_t) { colours.push_back(cursor.currentColour); };
  EXPECT_TRUE(cursor.Step(draw));
  EXPECT_TRUE(cursor.Step(draw));
  // Markup ends the text: the end (0) is drawn and the reveal is over.
  EXPECT_FALSE(cursor.Step(draw));
  EXPECT_EQ(colours, (std::vector<uint32_t>{0x00123456, 0x000000FF, 0x0000FF00}));
  EXPECT_EQ(cursor.currentColour, 0x00123456u);
  EXPECT_FALSE(cursor.Step(draw));
  EXPECT_EQ(colours.size(), 3u);
}

TEST(Measure, CountsLinesOfTheWholeText) {
  platform::ScopedFakeFonts fakes;
  fakes.fonts.AddFace(u"", 16);
  UDIBFont font;
  ASSERT_TRUE(font.Create(12, 400, u"ＭＳ ゴシック", nullptr));
  struct Case {
    std::u16string text;
    int32_t height;
  } cases[] = {
      {u"", 30},
      {u"ab\\ncd", 60},
      {u"ab\\n", 60},
      {std::u16string(20, u'あ'), 30},
      {std::u16string(21, u'あ'), 60},
      {std::u16string(20, u'あ') + u"。", 30},
      {u"\\b" + std::u16string(11, u'あ'), 120},  // two lines at size 2.0
      {u"\\s" + std::u16string(28, u'あ'), 45},   // two lines of 22.5 pixels
  };
  for (const Case& c : cases) {
    UDIBText t;  // measuring needs no pixels
    ASSERT_TRUE(t.Setup(0, 0, &font, 20, 10, 30));
    t.SetDefaultColour(0x00010203);
    t.SetColour(0x00FFFFFF);
    EXPECT_EQ(t.MeasureText(c.text), c.height) << c.text.size();
    EXPECT_EQ(t.Colour(), 0x00010203u);
    // The text stays behind, revealed to its end.
    EXPECT_FALSE(t.RevealNext());
  }
}

}  // namespace
