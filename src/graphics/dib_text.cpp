// The text surface: markup, layout and reveal over glyphs drawn from the shared font context.
#include "graphics/dib_text.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kGlyphBufferStart = 1280;

// U+E000..U+E003 are drawn as あ, い, う and え of the extra font.
constexpr char16_t kExtraCharacters[] = {u'あ', u'い', u'う', u'え'};

bool IsEmpty(const ImageRect& r) { return r.width <= 0 || r.height <= 0; }

// An empty rectangle is ignored, position included, so the zero rectangle of a step that drew
// nothing cannot stretch the result to the surface's corner.
ImageRect Union(const ImageRect& a, const ImageRect& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  int32_t left = std::min(a.x, b.x);
  int32_t top = std::min(a.y, b.y);
  int32_t right = std::max(a.x + a.width, b.x + b.width);
  int32_t bottom = std::max(a.y + a.height, b.y + b.height);
  return ImageRect{left, top, right - left, bottom - top};
}

}  // namespace

UDIBText::UDIBText() { Reset(); }

UDIBText::UDIBText(const UDIBText& other) : UDIB() { Assign(other); }

// The pixels and cursor are taken from other, but the font context is shared by pointer and so
// must outlive both surfaces.
UDIBText& UDIBText::Assign(const UDIBText& other) {
  if (this == &other) return *this;
  Copy(other);
  font_ = other.font_;
  glyphBuffer_ = other.glyphBuffer_;
  dirty_ = other.dirty_;
  cursor_ = other.cursor_;
  outline_ = other.outline_;
  shadow_ = other.shadow_;
  return *this;
}

// A zero width or height keeps the present pixels and changes only the font and the pitches. These
// are already stored if Create then fails.
bool UDIBText::Setup(int32_t width, int32_t height, UDIBFont* font, uint32_t charactersPerLine,
                     uint32_t characterPitch, uint32_t linePitch) {
  if (!font) return false;
  font_ = font;
  cursor_.charactersPerLine = charactersPerLine;
  cursor_.characterPitch = characterPitch;
  cursor_.linePitch = linePitch;
  if (width != 0 && height != 0 && !Create(width, height, 0)) return false;
  if (glyphBuffer_.size() < kGlyphBufferStart) glyphBuffer_.resize(kGlyphBufferStart);
  return true;
}

void UDIBText::Reset() {
  cursor_.Reset();
  Clear();
}

// False means nothing was drawn and dirty_ still holds its earlier area.
bool UDIBText::DrawGlyph(int32_t x, int32_t y, char16_t c) {
  uint32_t* pixels = GetPixels32();
  if (!pixels || !Is32Bit() || c == 0 || !font_) return false;
  if (c >= 0xE000 && c <= 0xF8FF) {
    if (!font_->HasExtraFont() || c > 0xE003) return false;
    c = kExtraCharacters[c - 0xE000];
    font_->UseExtraFont();
  } else {
    font_->UseMainFont();
  }
  double size = cursor_.sizeFactor;
  // The glyph is made at four times the drawn size, which is why its origins are divided by 4
  // below. With an ascent of 20, size 1 and originY 64, top is 20 - 16 = 4, so y = 10 gives row
  // 15.
  const GlyphCoverage* glyph = font_->GetGlyph(c, size * 4, glyphBuffer_);
  if (!glyph) return false;
  int32_t top = FloorToPixel(font_->Ascent() * size - glyph->originY / 4);
  int64_t left = static_cast<int64_t>(x) + 2 + glyph->originX / 4;
  int64_t row = static_cast<int64_t>(y) + 1 + top;
  // The sums are 64-bit so that extreme coordinates reach this test without overflowing. Such a
  // glyph counts as drawn, with an empty area.
  if (left < INT32_MIN || left > INT32_MAX || row < INT32_MIN || row > INT32_MAX) {
    dirty_ = ImageRect{x, y, 0, 0};
    return true;
  }
  GlyphTarget target{pixels, Width(), Height()};
  GlyphArea area = CompositeGlyph(target, static_cast<int32_t>(left), static_cast<int32_t>(row),
                                  *glyph, cursor_.currentColour, outline_, shadow_);
  dirty_ = ImageRect{area.x, area.y, area.width, area.height};
  return true;
}

// DrawGlyph's result is dropped, so a character that cannot be drawn does not stop the reveal.
bool UDIBText::RevealNext() {
  return cursor_.Step([this](int32_t x, int32_t y, char16_t c) { DrawGlyph(x, y, c); });
}

void UDIBText::RevealAll() {
  ImageRect all{};
  bool first = true;
  bool more = true;
  while (more) {
    // Cleared before each step because a step that draws nothing leaves dirty_ alone, and the
    // previous area would be counted again.
    dirty_ = ImageRect{};
    more = RevealNext();
    all = first ? dirty_ : Union(all, dirty_);
    first = false;
  }
  dirty_ = all;
}

// Lays the text out with the same Step as the reveal but a callback that draws nothing. It
// replaces the cursor's text and pen position.
int32_t UDIBText::MeasureText(const std::u16string& text) {
  cursor_.text = text;
  cursor_.penX = cursor_.penY = cursor_.lineAdvance = cursor_.lineCount = 0;
  cursor_.sizeFactor = 1.0;
  cursor_.revealIndex = 0;
  while (cursor_.Step([](int32_t, int32_t, char16_t) {})) {
  }
  cursor_.currentColour = cursor_.defaultColour;
  // penY is the top of the last line, so that line's own height is added, at the size in force at
  // the end.
  cursor_.penY += cursor_.sizeFactor * cursor_.linePitch;
  return FloorToPixel(cursor_.penY);
}

bool UDIBText::DrawString(int32_t x, int32_t y, const std::u16string& text, int32_t alignment,
                          uint32_t colour) {
  if (!Is32Bit()) return false;
  cursor_.text = text;
  cursor_.revealIndex = static_cast<uint32_t>(std::min<size_t>(text.size(), UINT32_MAX));
  cursor_.sizeFactor = 1.0;
  Fill(nullptr, 0);
  // Size and colour markup take effect once, in order, before anything is drawn.
  std::u16string line = text;
  for (uint32_t i = 0; i < line.size(); ++i) cursor_.ParseMarkup(i, line);
  // Counted after the markup pass, which may have shortened line. Ten characters at pitch 24 with
  // an outline and a shadow_ of 1 start 120 + 2 left of x when centred, 240 + 2 when
  // right-aligned.
  int64_t n = static_cast<int64_t>(line.size());
  int64_t pitch = cursor_.characterPitch;
  int64_t shift = (outline_ ? 1 : 0) + shadow_;
  int64_t start = x;
  if (alignment == 1) start -= (n * pitch) / 2 + shift;
  else if (alignment == 2) start -= n * pitch + shift;
  // Saved after the markup pass, so a colour set by markup outlasts the call while the colour
  // argument does not.
  uint32_t saved = cursor_.currentColour;
  if (colour != 0) cursor_.currentColour = colour;
  for (char16_t c : line) {
    if (start >= INT32_MIN && start <= INT32_MAX) DrawGlyph(static_cast<int32_t>(start), y, c);
    start += pitch;
  }
  cursor_.currentColour = saved;
  return true;
}

// Markup is parsed as the line is drawn, so each character takes the size and colour in force at
// its place. Existing pixels are not cleared first.
bool UDIBText::DrawMarkupLine(const std::u16string& text, uint32_t colour) {
  if (!Is32Bit()) return false;
  cursor_.sizeFactor = 1.0;
  cursor_.colourStack.clear();
  if (colour != 0) {
    cursor_.colourStack.push_back(cursor_.currentColour);
    cursor_.currentColour = colour;
  }
  std::u16string line = text;
  double x = 0;
  for (uint32_t i = 0; i < line.size(); ++i) {
    cursor_.ParseMarkup(i, line);
    // Markup at the end of the text can leave no character at i.
    if (i >= line.size()) break;
    DrawGlyph(FloorToPixel(x), 12, line[i]);
    x += cursor_.characterPitch * cursor_.sizeFactor;
  }
  // Unwinding to the bottom entry restores the colour from before the call, even when markup left
  // colours open.
  while (!cursor_.colourStack.empty()) {
    cursor_.currentColour = cursor_.colourStack.back();
    cursor_.colourStack.pop_back();
  }
  return true;
}
