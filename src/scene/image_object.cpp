// Picture layers and the thumbnail mask of the save slots.
#include "scene/image_object.h"

#include <algorithm>

#include "graphics/image_loader.h"
#include "settings/play_flags.h"

// The mask name is the picture's name with an m added, so "room" gives "roomm". A failed load
// leaves the earlier mask name and cached mask in place.
bool CImageObject::LoadImage(const char16_t* name) {
  const bool loaded = LoadImageByName(name, image);
  if (loaded) {
    maskName = name;
    maskName += u'm';
    // Loaded again at the next thumbnail that needs it.
    thumbnailMask.Release();
  }
  return loaded;
}

void CImageObject::Draw(UDIB& destination, int32_t atX, int32_t atY) {
  const int32_t px = atX + GetDrawX();
  const int32_t py = atY + GetDrawY();
  destination.Blt(-1, px, py, image, nullptr, 0);
  if ((GetPlayFlags().current & kPlayThumbnail) == 0) return;
  // The mask is read at the first thumbnail draw and then kept; if it cannot be loaded, the
  // picture stays drawn without it.
  if (thumbnailMask.pixels == nullptr && !LoadImageByName(maskName.c_str(), thumbnailMask)) return;
  ApplyThumbnailMask(destination, px, py);
}

void CImageObject::ApplyThumbnailMask(UDIB& destination, int32_t atX, int32_t atY) {
  if (!destination.Is32Bit() || !thumbnailMask.Is8Bit() || thumbnailMask.palette == nullptr) return;
  const int32_t destWidth = destination.Width();
  const int32_t destHeight = destination.Height();
  const int32_t maskWidth = thumbnailMask.Width();
  const int32_t maskHeight = thumbnailMask.Height();
  if (destWidth <= 0 || destHeight <= 0 || maskWidth <= 0 || maskHeight <= 0) return;
  // Only whole blocks count: a destination 642 pixels wide has 128, and its last 2 columns are
  // never masked.
  const int32_t blocksWide = destWidth / 5;
  const int32_t blocksHigh = destHeight / 5;
  // The mask snaps to the block grid, and the division rounds toward zero: -7 gives block -1, but
  // -3 gives block 0.
  int32_t bx = atX / 5;
  int32_t by = atY / 5;
  int32_t cols = std::min(maskWidth, blocksWide);
  int32_t rows = std::min(maskHeight, blocksHigh);
  int32_t skipCols = 0, skipRows = 0;
  if (bx < 0) {
    skipCols = -bx;
    cols -= skipCols;
    bx = 0;
  }
  if (by < 0) {
    skipRows = -by;
    rows -= skipRows;
    by = 0;
  }
  // A start beyond the far edge makes the count negative, which the next test rejects before any
  // pixel is addressed.
  cols = std::min(cols, blocksWide - bx);
  rows = std::min(rows, blocksHigh - by);
  if (cols <= 0 || rows <= 0 || skipCols >= cols || skipRows >= rows) return;

  uint32_t* dest = destination.GetPixels32();
  const uint8_t* mask = thumbnailMask.pixels;
  const uint8_t* palette = thumbnailMask.palette;
  // Both pictures are stored bottom row first: mask row r from the bottom covers destination
  // rows 5 (by + r) to 5 (by + r) + 4 from the bottom.
  for (int32_t r = 0; r < rows; ++r) {
    // Mask rows are taken to follow each other without padding, one byte per pixel.
    const uint8_t* maskRow = mask + static_cast<std::size_t>(r + skipRows) * maskWidth;
    for (int32_t c = 0; c < cols; ++c) {
      // Palette entries are four bytes apart and only the first byte is used, so v stays within 0
      // to 255.
      const uint32_t v = palette[maskRow[c + skipCols] * 4];
      if (v == 0) continue;
      for (int32_t dy = 0; dy < 5; ++dy) {
        uint32_t* row = dest + static_cast<std::size_t>(5 * (by + r) + dy) * destWidth + 5 * (bx + c);
        for (int32_t dx = 0; dx < 5; ++dx) {
          if (v == 255) {
            // White also sets the top byte, whereas lightening keeps the destination's own.
            row[dx] = 0xFFFFFFFFu;
            continue;
          }
          const uint32_t p = row[dx];
          // Each channel is capped by itself, so 200 + 100 gives 255 and nothing carries into the
          // next channel.
          const uint32_t b = std::min<uint32_t>((p & 0xFF) + v, 255);
          const uint32_t g = std::min<uint32_t>(((p >> 8) & 0xFF) + v, 255);
          const uint32_t red = std::min<uint32_t>(((p >> 16) & 0xFF) + v, 255);
          row[dx] = (p & 0xFF000000u) | red << 16 | g << 8 | b;
        }
      }
    }
  }
}
