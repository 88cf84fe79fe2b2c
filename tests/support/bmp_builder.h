// Bitmap fixtures by colour for the picture loaders: 32-bit (stored alpha inverted, as the files
// keep it) and 8-bit with a palette, rows given bottom-up as the surfaces hold them.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// pixels: width x height values 0xAARRGGBB, bottom row first.
std::vector<uint8_t> MakeBmp32(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);
// One colour everywhere.
std::vector<uint8_t> MakeBmp32(int32_t width, int32_t height, uint32_t colour);
// indexes: width x height bytes, bottom row first; palette: up to 256 entries 0x00RRGGBB.
std::vector<uint8_t> MakeBmp8(int32_t width, int32_t height, const std::vector<uint8_t>& indexes,
                              const std::vector<uint32_t>& palette);

// A rectangle of a hit table, in top-down coordinates, holding one value.
struct HitRect {
  int x, y, width, height;
  uint8_t id;
};
// The bottom-up bytes of an 8-bit picture painted from the rectangles (later ones over earlier
// ones, cut to the picture); 255 elsewhere.
std::vector<uint8_t> HitBytes(int width, int height, const std::vector<HitRect>& rects);
// Palette entry i is the grey i, i, i.
std::vector<uint32_t> GreyPalette();
// The hit table as an 8-bit picture file with the grey palette.
std::vector<uint8_t> MakeHitTable(int width, int height, const std::vector<HitRect>& rects);

}  // namespace testing_support
