// Markup reading and line breaking of the text surfaces.
#include "graphics/text_layout.h"

#include <algorithm>
#include <climits>

namespace {

constexpr char16_t kNoLineStart[] = {
    u'\u3000', u'～', u'…', u'、', u'。', u'）', u'？', u'！', u'』', u'」',
    u'ぁ', u'ぃ', u'ぅ', u'ぇ', u'ぉ', u'っ', u'ゃ', u'ゅ', u'ょ',
    u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ッ', u'ャ', u'ュ', u'ョ', u'\0'};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Any other character counts as 0, so a misspelt colour value still gives a colour instead of an
// error.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return 0;
}

// Reads the word that starts at pos and runs to the end, a blank or a tab.
std::u16string_view Word(std::u16string_view tag, size_t& pos) {
  // Leaves pos on the blank that ended the word, or at the end, where the result is empty. The
  // view points into the tag's characters, so that string must outlive it.
  size_t start = pos;
  while (pos < tag.size() && !IsBlank(tag[pos])) ++pos;
  return tag.substr(start, pos - start);
}

void SkipBlanks(std::u16string_view tag, size_t& pos) {
  while (pos < tag.size() && IsBlank(tag[pos])) ++pos;
}

}  // namespace

bool IsNoLineStartChar(char16_t c) {
  return std::find(std::begin(kNoLineStart), std::end(kNoLineStart), c) != std::end(kNoLineStart);
}

int32_t FloorToPixel(double v) {
  // The range is tested before the cast because converting a double outside the int range is
  // undefined.
  double f = std::floor(v);
  if (!(f >= INT32_MIN)) return INT32_MIN;  // also NaN
  if (f > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(f);
}

void TextCursor::Reset() {
  // The current colour and the colour stack are left as they are.
  penX = penY = lineAdvance = lineCount = 0;
  text.clear();
  sizeFactor = 1.0;
  revealIndex = 0;
}

void TextCursor::NewLine() {
  // The step uses the size in force at the break: a pitch of 20 at size 0.75 moves the pen down
  // 15.
  penY += sizeFactor * linePitch;
  lineAdvance = 0;
  lineCount = 0;
}

void TextCursor::ParseMarkup(uint32_t index, std::u16string& s) {
  // Markup is erased in place, so index stays put and the next pass reads what followed it. Each
  // pass shortens the string or returns, which ends the loop.
  while (index < s.size()) {
    char16_t c = s[index];
    if (c == u'\\') {
      // A backslash that ends the text has no letter to take with it.
      if (index + 1 >= s.size()) {
        s.erase(index, 1);
        return;
      }
      char16_t code = s[index + 1];
      s.erase(index, 2);
      switch (code) {
        case u'b': sizeFactor = 2.0; break;
        case u'm': sizeFactor = 1.0; break;
        case u's': sizeFactor = 0.75; break;
        case u'n': NewLine(); break;
        case u'r': currentColour = defaultColour; break;
        // An unknown letter vanishes together with its backslash.
        default: break;
      }
    } else if (c == u'<') {
      size_t close = s.find(u'>', index + 1);
      // A "<" that no ">" closes is an ordinary character.
      if (close == std::u16string::npos) return;
      // The tag is copied out before the erase, since a view into s would no longer show its
      // characters.
      std::u16string tag = s.substr(index + 1, close - index - 1);
      s.erase(index, close - index + 1);
      std::u16string_view t(tag);
      size_t pos = 0;
      SkipBlanks(t, pos);
      if (pos < t.size() && t[pos] == u'/') {
        ++pos;
        SkipBlanks(t, pos);
        if (Word(t, pos) == u"color") {
          if (colourStack.empty()) {
            currentColour = defaultColour;
          } else {
            currentColour = colourStack.back();
            colourStack.pop_back();
          }
        }
      } else {
        std::u16string_view word = Word(t, pos);
        SkipBlanks(t, pos);
        std::u16string_view value = Word(t, pos);
        if (word == u"color") {
          // Missing digits read as 0: "FF8" gives red 255, green 128 and blue 0, stored as
          // 0x000080FF.
          auto digit = [&](size_t i) { return i < value.size() ? HexDigit(value[i]) : 0; };
          uint32_t red = static_cast<uint32_t>(digit(0) * 16 + digit(1));
          uint32_t green = static_cast<uint32_t>(digit(2) * 16 + digit(3));
          uint32_t blue = static_cast<uint32_t>(digit(4) * 16 + digit(5));
          colourStack.push_back(currentColour);
          currentColour = red | (green << 8) | (blue << 16);
        }
      }
    } else {
      return;
    }
  }
}
