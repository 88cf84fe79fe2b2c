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

// A box of an 8-bit hit table, top-down, with the value it holds.
struct HitBox {
  int x, y, width, height;
  uint8_t id;
};
// The bottom-up bytes of a width x height hit table: 255 (nothing) but in the boxes, the later
// box over the earlier; parts outside the picture are left out.
std::vector<uint8_t> HitTableBytes(int32_t width, int32_t height, const std::vector<HitBox>& boxes);
// The palette of grey steps an 8-bit hit table is written with.
std::vector<uint32_t> GreyPalette();
// The hit table as an 8-bit BMP with the grey palette.
std::vector<uint8_t> MakeHitTableBmp(int32_t width, int32_t height, const std::vector<HitBox>& boxes);

}  // namespace testing_support
