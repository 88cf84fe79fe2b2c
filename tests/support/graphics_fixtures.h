// Small helpers for surface tests: top-down pixel access, 8-bit masks from bytes and a scoped
// choice of the MMX blend forms.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/dib.h"

namespace testing_support {

// The 32-bit pixel at (x, y) in top-down coordinates.
inline uint32_t At(const UDIB& s, int x, int y) {
  return s.GetPixels32()[static_cast<std::size_t>(s.Height() - 1 - y) * s.Width() + x];
}

inline void Set(UDIB& s, int x, int y, uint32_t v) {
  s.GetPixels32()[static_cast<std::size_t>(s.Height() - 1 - y) * s.Width() + x] = v;
}

// An 8-bit surface whose bytes are given in buffer order (bottom row first).
inline UDIB Make8Bit(int width, int height, const std::vector<uint8_t>& bytes) {
  UDIB s;
  s.ReservePixels(static_cast<uint32_t>(bytes.size()));
  std::memcpy(s.pixels, bytes.data(), bytes.size());
  s.SetPalette(0, nullptr);
  s.header.biSize = 40;
  s.header.biWidth = width;
  s.header.biHeight = height;
  s.header.biPlanes = 1;
  s.header.biBitCount = 8;
  s.header.biSizeImage = static_cast<uint32_t>(bytes.size());
  s.cellWidth = s.clipRight = width;
  s.cellHeight = s.clipBottom = height;
  s.frameCount = 1;
  return s;
}

class ScopedMmx {
 public:
  explicit ScopedMmx(bool on) : previous_(MmxAvailable) { MmxAvailable = on; }
  ~ScopedMmx() { MmxAvailable = previous_; }
  ScopedMmx(const ScopedMmx&) = delete;
  ScopedMmx& operator=(const ScopedMmx&) = delete;

 private:
  bool previous_;
};

}  // namespace testing_support
