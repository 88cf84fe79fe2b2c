// UDIBText, a surface that renders text one glyph at a time with the engine's markup, a fixed
// character pitch, line breaking with hanging punctuation and the message window's reveal steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/dib.h"
#include "graphics/dib_font.h"
#include "graphics/text_layout.h"

class UDIBText : public UDIB {
 public:
  UDIBText();
  UDIBText(const UDIBText& other);
  UDIBText& operator=(const UDIBText& other) { return Assign(other); }
  ~UDIBText() override = default;

  UDIBText& Assign(const UDIBText& other);

  bool Setup(int32_t width, int32_t height, UDIBFont* font, uint32_t charactersPerLine,
             uint32_t characterPitch, uint32_t linePitch);
  void Reset();

  // One line at (x, y), alignment 0 left, 1 centre, 2 right; colour 0 keeps the current colour.
  bool DrawString(int32_t x, int32_t y, const std::u16string& text, int32_t alignment,
                  uint32_t colour);
  // One line at y 12 with its markup applied character by character.
  bool DrawMarkupLine(const std::u16string& text, uint32_t colour);
  bool RevealNext();
  void RevealAll();
  // The height in pixels that text needs; it becomes the surface's text (revealed to its end).
  int32_t MeasureText(const std::u16string& text);
  void ParseMarkup(uint32_t index, std::u16string& text) { cursor_.ParseMarkup(index, text); }
  // Draws one character with its top-left cell corner at (x, y); false when it cannot be drawn.
  bool DrawGlyph(int32_t x, int32_t y, char16_t c);

  // The text the owner reveals, and the pen where its first line starts.
  void SetText(const std::u16string& text) {
    cursor_.text = text;
    cursor_.revealIndex = 0;
  }
  const std::u16string& Text() const { return cursor_.text; }
  void SetPen(double x, double y) {
    cursor_.penX = x;
    cursor_.penY = y;
  }
  double PenX() const { return cursor_.penX; }
  double PenY() const { return cursor_.penY; }
  uint32_t RevealIndex() const { return cursor_.revealIndex; }
  double SizeFactor() const { return cursor_.sizeFactor; }
  double LineAdvance() const { return cursor_.lineAdvance; }
  double LineCount() const { return cursor_.lineCount; }

  void SetDefaultColour(uint32_t colour) { cursor_.defaultColour = colour; }
  uint32_t DefaultColour() const { return cursor_.defaultColour; }
  void SetColour(uint32_t colour) { cursor_.currentColour = colour; }
  uint32_t Colour() const { return cursor_.currentColour; }
  const std::vector<uint32_t>& ColourStack() const { return cursor_.colourStack; }

  void SetOutline(bool on) { outline_ = on; }
  bool Outline() const { return outline_; }
  void SetShadow(int32_t offset) { shadow_ = offset; }
  int32_t Shadow() const { return shadow_; }

  UDIBFont* Font() const { return font_; }
  uint32_t CharactersPerLine() const { return cursor_.charactersPerLine; }
  uint32_t CharacterPitch() const { return cursor_.characterPitch; }
  uint32_t LinePitch() const { return cursor_.linePitch; }
  // The area of the last glyph drawn (of every glyph of RevealAll), for the owner to redraw.
  const ImageRect& DirtyRect() const { return dirty_; }
  size_t GlyphBufferSize() const { return glyphBuffer_.size(); }

 private:
  UDIBFont* font_ = nullptr;  // shared, never owned
  std::vector<uint8_t> glyphBuffer_;
  ImageRect dirty_;
  TextCursor cursor_;
  bool outline_ = false;
  int32_t shadow_ = 0;
};
