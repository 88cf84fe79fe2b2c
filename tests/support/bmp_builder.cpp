// Colour-level bitmap fixtures over the byte-level bitmap writer.
#include "support/bmp_builder.h"

#include "support/image_fixtures.h"

namespace testing_support {

// Turns colours, palette indexes and hit rectangles into the raw rows and palette bytes that
// BuildBitmap takes. The single-colour form goes through the pixel form, and MakeHitTable chains
// HitBytes, GreyPalette and MakeBmp8. Pixel and index rows pass through in the order given, bottom
// row first; only HitBytes flips, since its rectangles are top-down.
std::vector<uint8_t> MakeBmp32(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> rows;
  rows.reserve(pixels.size() * 4);
  for (uint32_t p : pixels) {
    const uint32_t stored = p ^ 0xFF000000u;  // bitmaps keep the alpha inverted
    // Low byte first gives blue, green, red, alpha: 0xFF102030 is stored as 30 20 10 00.
    for (int i = 0; i < 4; ++i) rows.push_back(static_cast<uint8_t>(stored >> (8 * i)));
  }
  return BuildBitmap(width, height, 32, rows);
}

std::vector<uint8_t> MakeBmp32(int32_t width, int32_t height, uint32_t colour) {
  return MakeBmp32(width, height, std::vector<uint32_t>(static_cast<std::size_t>(width) * height, colour));
}

std::vector<uint8_t> MakeBmp8(int32_t width, int32_t height, const std::vector<uint8_t>& indexes,
                              const std::vector<uint32_t>& palette) {
  std::vector<uint8_t> entries;
  for (uint32_t entry : palette) {
    // The fourth byte of a palette entry is reserved in the bitmap format and is written as 0.
    for (int i = 0; i < 4; ++i) entries.push_back(i < 3 ? static_cast<uint8_t>(entry >> (8 * i)) : 0);
  }
  return BuildBitmap(width, height, 8, indexes, entries);
}


std::vector<uint8_t> HitBytes(int width, int height, const std::vector<HitRect>& rects) {
  // The background is 255, so an id of 255 cannot be told from unpainted area.
  std::vector<uint8_t> bytes(static_cast<std::size_t>(width) * height, 255);
  for (const HitRect& r : rects)
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x)
        if (x >= 0 && x < width && y >= 0 && y < height)
          bytes[static_cast<std::size_t>(height - 1 - y) * width + x] = r.id;
  return bytes;
}

std::vector<uint32_t> GreyPalette() {
  std::vector<uint32_t> p(256);
  for (uint32_t i = 0; i < 256; ++i) p[i] = i * 0x010101u;
  return p;
}

std::vector<uint8_t> MakeHitTable(int width, int height, const std::vector<HitRect>& rects) {
  return MakeBmp8(width, height, HitBytes(width, height, rects), GreyPalette());
}

}  // namespace testing_support
