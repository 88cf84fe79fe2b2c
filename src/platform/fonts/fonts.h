// The fonts service: a face found by name (silently replaced by a Japanese face when the name is
// unknown), a private font file of the game, its ascent and 1-bit glyph bitmaps at a scale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Where a glyph's black box lies, in pixels of the scaled glyph: origin is the box's top-left
// corner seen from the pen on the baseline, y counting upward.
struct GlyphMetrics {
  uint32_t blackBoxX = 0;
  uint32_t blackBoxY = 0;
  int32_t originX = 0;
  int32_t originY = 0;
  int32_t cellIncX = 0;
  int32_t cellIncY = 0;
};

// Row stride of a 1-bit glyph bitmap: every row is padded to 4 bytes.
inline uint32_t GlyphRowStride(uint32_t blackBoxX) { return ((blackBoxX + 31) / 32) * 4; }

// One font at one character height.
class IFont {
 public:
  virtual ~IFont() = default;
  // Ascent in pixels at the font's own height (from the font's Windows ascent).
  virtual int32_t Ascent() const = 0;
  // Renders c as a 1-bit bitmap, rows top-down, most significant bit first, each row padded to
  // 4 bytes, scaled by scale16 / 65536 (16.16 fixed point). The buffer grows to what is needed
  // and never shrinks. Returns the bitmap's byte count (0 for a blank glyph such as a space, whose
  // metrics then carry only the advance), -1 when the glyph cannot be made.
  virtual int32_t GlyphBitmap(char32_t c, int32_t scale16, GlyphMetrics& metrics,
                              std::vector<uint8_t>& buffer) = 0;
};

class IFonts {
 public:
  virtual ~IFonts() = default;
  // The face that best matches a name (Japanese and fixed pitch preferred) at a character height
  // in pixels (a negative height: a cell height, ascent plus descent, of its magnitude) and a
  // Windows weight (400 normal, 700 bold). A name that is unknown, or a face
  // without Japanese, gives a Japanese face instead (any face when the system has none). Null
  // only when no face can be had at all.
  virtual std::unique_ptr<IFont> OpenFace(const std::u16string& name, int32_t pixelHeight,
                                          int32_t weight) = 0;
  // The first face of a font file of the game (an engine path relative to the game folder; a
  // path that leads outside the folder is refused), its height read as OpenFace reads it. Null
  // when it cannot be opened.
  virtual std::unique_ptr<IFont> OpenFile(const std::u16string& path, int32_t pixelHeight,
                                          int32_t weight) = 0;
};

// The fonts in use: the real ones unless a test has installed its own.
IFonts& GetFonts();
// Installs a fonts backend (nullptr puts the real one back). The caller keeps ownership.
void SetFonts(IFonts* fonts);

}  // namespace platform
