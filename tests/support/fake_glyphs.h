// Fake faces for the text tests: glyphs made of whole 4 x 4 blocks so that every reduced pixel
// and its alpha can be stated exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fonts/fake/fake_fonts.h"

namespace testing_support {

// A glyph whose bitmap is the given rows of reduced pixels, each digit the number of set bits
// (0..9, then a..g for 10..16) of its 4 x 4 block; '.' is 0.
platform::FakeGlyph BlockGlyph(const std::vector<std::string>& blocks, int32_t originX,
                               int32_t originY, int32_t advance = 0);

// Reads a pixel of a bottom-up 32-bit surface at top-down (x, y).
uint32_t PixelAt(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y);

}  // namespace testing_support
