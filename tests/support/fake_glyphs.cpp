// Builders of exact glyph bit patterns for the text tests.
#include "support/fake_glyphs.h"

namespace testing_support {

// Expands digits into 4 x 4 blocks of set and clear bits, and reads single pixels back from
// bottom-up surfaces. The first row of blocks sets the width of the whole glyph.
platform::FakeGlyph BlockGlyph(const std::vector<std::string>& blocks, int32_t originX,
                               int32_t originY, int32_t advance) {
  platform::FakeGlyph glyph;
  glyph.originX = originX;
  glyph.originY = originY;
  glyph.cellIncX = advance;
  if (blocks.empty()) return glyph;
  size_t width = blocks[0].size() * 4;
  glyph.rows.assign(blocks.size() * 4, std::string(width, '.'));
  for (size_t j = 0; j < blocks.size(); ++j) {
    for (size_t i = 0; i < blocks[j].size(); ++i) {
      char d = blocks[j][i];
      // Characters other than 0 to 9 and a to g count as 0. A '6' sets the block's first row and
      // two bits of its second.
      int n = d >= '0' && d <= '9' ? d - '0' : d >= 'a' && d <= 'g' ? d - 'a' + 10 : 0;
      // Fill the block's 16 bits row by row.
      for (int b = 0; b < n; ++b) glyph.rows[j * 4 + b / 4][i * 4 + b % 4] = '#';
    }
  }
  return glyph;
}

uint32_t PixelAt(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) {
  return pixels[static_cast<size_t>(height - 1 - y) * width + x];
}

}  // namespace testing_support
