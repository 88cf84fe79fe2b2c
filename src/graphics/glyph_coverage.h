// Glyphs as the text surfaces draw them: a 1-bit bitmap at four times the size reduced to one
// alpha level of 17 per 4 x 4 block, then written into a 32-bit surface with outline and shadow.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fonts/fonts.h"

// The reduced glyph: width x height alpha values, rows top-down; 0 marks a pixel that is not
// written. origin is the scaled glyph's origin (as the font reports it, not divided by 4).
struct GlyphCoverage {
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t originX = 0;
  int32_t originY = 0;
  std::vector<uint8_t> alpha;
};

// Reduces a bitmap of metrics.blackBoxX x metrics.blackBoxY bits (rows padded to 4 bytes) of
// the given byte count. A bitmap shorter than its metrics promise reduces to what is there.
void ReduceGlyph(const uint8_t* bits, int32_t bytes, const platform::GlyphMetrics& metrics,
                 GlyphCoverage& out);

// A 32-bit destination with rows stored bottom-up.
struct GlyphTarget {
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

// The area a glyph changed, in top-down coordinates.
struct GlyphArea {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// Writes a reduced glyph with its top-left pixel at (left, top) in the colour reference colour
// (red in the low byte). Without outline a pixel takes the colour with the coverage as alpha;
// with outline it turns opaque with the colour scaled by the coverage and ORs the coverage into
// the alpha of its four neighbours; a shadow ORs it into the pixel shadow columns right and rows
// down. Pixels outside the target are dropped (never wrapped into the next row). Returns the
// area that covers every pixel written, cut to the target.
GlyphArea CompositeGlyph(const GlyphTarget& target, int32_t left, int32_t top,
                         const GlyphCoverage& glyph, uint32_t colour, bool outline, int32_t shadow);
