// Applies a fuzzed filter (kind, position, values, clip, MMX forms) to a small surface; nothing
// outside the clip rectangle may change, and nothing may be read or written outside the pixels.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/dib.h"

namespace {

int32_t Take32(const uint8_t*& p, const uint8_t* end) {
  uint32_t v = 0;
  for (int i = 0; i < 4 && p < end; ++i) v |= static_cast<uint32_t>(*p++) << (8 * i);
  return static_cast<int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  if (size < 4) return 0;
  const int32_t w = 1 + (*p++ % 48), h = 1 + (*p++ % 48);
  const uint8_t flags = *p++;
  const int32_t kind = static_cast<int8_t>(*p++);
  const int32_t x = Take32(p, end), y = Take32(p, end), p1 = Take32(p, end), p2 = Take32(p, end);
  const int32_t clip[4] = {Take32(p, end), Take32(p, end), Take32(p, end), Take32(p, end)};
  UDIB s;
  if (!s.Create(w, h, 0)) return 0;
  const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
  std::memcpy(s.pixels, p, std::min<std::size_t>(bytes, static_cast<std::size_t>(end - p)));
  // Small positions and values are the interesting ones; the raw values reach the edges.
  const bool small = flags & 2;
  s.SetClipRect(clip[0], clip[1], clip[2], clip[3]);
  MmxAvailable = flags & 1;
  std::vector<uint8_t> before(s.pixels, s.pixels + bytes);
  s.ApplyFilter(kind & 7, small ? x % 64 : x, small ? y % 64 : y, small ? p1 % 300 : p1, small ? p2 % 300 : p2);
  for (int32_t row = 0; row < h; ++row)
    for (int32_t col = 0; col < w; ++col) {
      const bool inClip = col >= s.clipLeft && col < s.clipRight && row >= s.clipTop && row < s.clipBottom;
      const std::size_t at = (static_cast<std::size_t>(h - 1 - row) * w + col) * 4;
      if (!inClip && std::memcmp(&before[at], s.pixels + at, 4) != 0) std::abort();
    }
  MmxAvailable = false;
  return 0;
}
