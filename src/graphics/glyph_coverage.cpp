// The 4 x 4 reduction of glyph bitmaps and their composition into text surfaces.
#include "graphics/glyph_coverage.h"

#include <algorithm>

namespace {

// Set bits of a 4-bit column group, indexed by the nibble.
constexpr uint8_t kNibbleBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

}  // namespace

// Counts set bits block by block: counts gathers one row of blocks over four bitmap rows and is
// then turned into one row of alpha.
void ReduceGlyph(const uint8_t* bits, int32_t bytes, const platform::GlyphMetrics& metrics,
                 GlyphCoverage& out) {
  out.width = (metrics.blackBoxX + 3) / 4;
  out.height = (metrics.blackBoxY + 3) / 4;
  out.originX = metrics.originX;
  out.originY = metrics.originY;
  // Sized and cleared before the early return, so a glyph without a bitmap keeps its dimensions
  // but draws nothing. The width test there also keeps lastGroup from wrapping below zero.
  out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
  if (!bits || bytes <= 0 || out.width == 0) return;
  uint32_t stride = platform::GlyphRowStride(metrics.blackBoxX);
  uint32_t rows = std::min<uint32_t>(metrics.blackBoxY, static_cast<uint32_t>(bytes) / stride);
  // Columns past the black box count nothing even when the padding holds stray bits.
  uint32_t lastGroup = out.width - 1;
  // A box 13 wide gives 4 groups: lastBits is 13 - 12 = 1 and lastMask is 0x08, the leftmost
  // column, since the high bit lies left.
  uint32_t lastBits = metrics.blackBoxX - lastGroup * 4;  // 1..4
  uint8_t lastMask = static_cast<uint8_t>((0x0F << (4 - lastBits)) & 0x0F);
  std::vector<uint8_t> counts(out.width);
  for (uint32_t j = 0; j < out.height; ++j) {
    std::fill(counts.begin(), counts.end(), 0);
    for (uint32_t r = j * 4; r < j * 4 + 4 && r < rows; ++r) {
      const uint8_t* row = bits + static_cast<size_t>(r) * stride;
      for (uint32_t i = 0; i < out.width; ++i) {
        uint8_t nibble = (i & 1) ? (row[i / 2] & 0x0F) : (row[i / 2] >> 4);
        if (i == lastGroup) nibble &= lastMask;
        counts[i] = static_cast<uint8_t>(counts[i] + kNibbleBits[nibble]);
      }
    }
    uint8_t* dst = out.alpha.data() + static_cast<size_t>(j) * out.width;
    // A count runs from 0 to 16, so 8 gives 127 and 16 gives exactly 255.
    for (uint32_t i = 0; i < out.width; ++i) dst[i] = static_cast<uint8_t>((counts[i] * 255) >> 4);
  }
}

GlyphArea CompositeGlyph(const GlyphTarget& target, int32_t left, int32_t top,
                         const GlyphCoverage& glyph, uint32_t colour, bool outline, int32_t shadow) {
  GlyphArea none{left, top, 0, 0};
  if (!target.pixels || target.width <= 0 || target.height <= 0 || glyph.width == 0) return none;
  const int64_t w = target.width;
  const int64_t h = target.height;
  auto at = [&](int64_t x, int64_t y) -> uint32_t* {
    if (x < 0 || y < 0 || x >= w || y >= h) return nullptr;
    return target.pixels + (h - 1 - y) * w + x;
  };
  const uint32_t red = colour & 0xFF;
  const uint32_t green = (colour >> 8) & 0xFF;
  const uint32_t blue = (colour >> 16) & 0xFF;
  // An inverted range; it stays inverted until the first touch, which is how the end tells that
  // nothing was written.
  int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
  auto touch = [&](int64_t x, int64_t y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  };
  auto orAlpha = [&](int64_t x, int64_t y, uint32_t a) {
    if (uint32_t* p = at(x, y)) {
      *p |= a << 24;
      touch(x, y);
    }
  };
  // The order matters for a shadow without outline: a covered pixel visited later overwrites the
  // alpha ORed into it earlier, so a shadow to the lower right shows only where the glyph itself
  // has no coverage.
  for (uint32_t j = 0; j < glyph.height; ++j) {
    const int64_t y = static_cast<int64_t>(top) + j;
    const uint8_t* row = glyph.alpha.data() + static_cast<size_t>(j) * glyph.width;
    for (uint32_t i = 0; i < glyph.width; ++i) {
      const uint32_t a = row[i];
      if (a == 0) continue;
      const int64_t x = static_cast<int64_t>(left) + i;
      if (uint32_t* p = at(x, y)) {
        if (outline)
          *p = 0xFF000000u | ((red * a / 255) << 16) | ((green * a / 255) << 8) | (blue * a / 255);
        else
          *p = (a << 24) | (red << 16) | (green << 8) | blue;
        touch(x, y);
      }
      // Runs even when the pixel itself is off the target, so a glyph just past an edge still
      // leaves its outline inside.
      if (outline) {
        orAlpha(x - 1, y, a);
        orAlpha(x + 1, y, a);
        orAlpha(x, y - 1, a);
        orAlpha(x, y + 1, a);
      }
      if (shadow != 0) orAlpha(x + shadow, y + shadow, a);
    }
  }
  if (minX > maxX) return none;
  return GlyphArea{static_cast<int32_t>(minX), static_cast<int32_t>(minY),
                   static_cast<int32_t>(maxX - minX + 1), static_cast<int32_t>(maxY - minY + 1)};
}
