// The layout state of a text surface without its pixels: markup reading (size, new line and
// colour tags), the fixed-pitch pen, line breaking with hanging punctuation and the reveal step.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Characters that may hang at the end of a full line instead of starting the next one; the
// end of the text (0) counts as one of them.
bool IsNoLineStartChar(char16_t c);

// floor() of a pen coordinate as a pixel position (held inside the int range).
int32_t FloorToPixel(double v);

struct TextCursor {
  static constexpr uint32_t kWhite = 0x00FFFFFF;

  uint32_t charactersPerLine = 0;
  uint32_t characterPitch = 0;
  uint32_t linePitch = 0;
  uint32_t defaultColour = kWhite;  // colour reference: red in the low byte
  uint32_t currentColour = kWhite;
  std::vector<uint32_t> colourStack;
  double penX = 0;
  double penY = 0;
  double lineAdvance = 0;
  double lineCount = 0;  // characters on the line, in normal-size units
  std::u16string text;
  uint32_t revealIndex = 0;
  double sizeFactor = 1.0;

  // Pen, line and text back to an empty message at size 1.0.
  void Reset();
  void NewLine();
  // Consumes the markup at index of text (removing it) and applies it; stops at the first
  // character that is not markup.
  void ParseMarkup(uint32_t index, std::u16string& text);
  // One reveal step of the text: draw(x, y, c) is called for the character (0 when markup
  // ended the text). False when nothing more follows.
  template <class Draw>
  bool Step(Draw&& draw);
};

template <class Draw>
bool TextCursor::Step(Draw&& draw) {
  if (revealIndex >= text.size()) return false;
  ParseMarkup(revealIndex, text);
  char16_t c = revealIndex < text.size() ? text[revealIndex] : u'\0';
  draw(FloorToPixel(penX + lineAdvance), FloorToPixel(penY), c);
  lineAdvance += characterPitch * sizeFactor;
  ++revealIndex;
  if (revealIndex >= text.size()) {
    currentColour = defaultColour;
    return false;
  }
  lineCount += sizeFactor;
  double n = std::floor(lineCount);
  // A full line takes one more character only when that one may not start a line; the test
  // reads the raw next character, before any markup there.
  if (n >= static_cast<double>(charactersPerLine) + 1 ||
      (n == static_cast<double>(charactersPerLine) && !IsNoLineStartChar(text[revealIndex])))
    NewLine();
  return true;
}
