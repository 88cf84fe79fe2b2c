// Writers of the picture formats for tests, fuzz seeds and the sample game: GVS-Graphics (raw or
// run-length coded), GVS-Composition and Windows bitmaps, all from plain byte vectors.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

struct GvsPicture {
  int16_t width = 0;
  int16_t height = 0;
  int16_t offsetX = 0, offsetY = 0;
  int16_t cellX = 0, cellY = 0, cellWidth = 0;
  int16_t stripHeight = 0;  // cell height × frame count
  uint8_t frame = 0;
  uint8_t frameCount = 1;
  uint8_t pixelType = 0;    // 0 BGRA, 1 BGR, 2 8-bit with palette
  uint8_t compression = 0;  // 0 raw, 1 run-length per channel
  uint8_t transparency = 0;
  uint8_t blendMode = 2;
  // Buffer order (bottom row first): 4 bytes a pixel for types 0 and 1 (the alpha byte of type 1
  // is not stored), 1 byte for type 2.
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;  // 1024 bytes, or empty for none
  uint32_t pixelBufferSize = 0;  // 0: width × height × bytes per pixel
};

// One run-length channel stream (count, then codes) of every stride-th byte from start on.
std::vector<uint8_t> EncodeRunLengthChannel(const std::vector<uint8_t>& bytes, std::size_t start,
                                            std::size_t stride);

// The block: 64-byte header, then the palette, then the data.
std::vector<uint8_t> BuildGvsGraphics(const GvsPicture& picture);

std::vector<uint8_t> BuildGvsComposition(int16_t width, int16_t height,
                                         const std::vector<std::vector<uint8_t>>& layers);

// A bitmap of 8, 24 or 32 bits; rows are given unpadded in buffer order (width × bytes per
// pixel each) and padded to 4 bytes here; palette entries are 4 bytes each.
std::vector<uint8_t> BuildBitmap(int32_t width, int32_t height, uint16_t bits,
                                 const std::vector<uint8_t>& rows,
                                 const std::vector<uint8_t>& palette = {});

}  // namespace testing_support
