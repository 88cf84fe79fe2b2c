// The screen-filter kernels and UDIB::ApplyFilter. The row kernels of the transitions do the
// work (SSE2 or AVX2) and reproduce the plain and MMX formulas exactly.
#include "graphics/screen_filter.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/dib.h"
#include "graphics/effect_rows.h"

namespace {

constexpr int32_t kMaxRadius = 127;

// The filter kinds of the layer list ("reverse", "grayscale", "blur", "blackout").
enum : int32_t { kReverse = 0, kGrayscale = 1, kBlur = 2, kBlackout = 3 };

inline uint32_t* Row(uint32_t* pixels, int32_t rowLength, int32_t row) {
  return pixels + static_cast<std::ptrdiff_t>(row) * rowLength;
}

uint32_t* WorkPixels(int32_t width, int32_t height) {
  return static_cast<uint32_t*>(
      ScratchBuffer::WorkPixels().Reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4));
}

// The window of position k along a run of n: k − r .. k + r, cut to the run.
inline int32_t WindowCount(int32_t k, int32_t n, int32_t r) {
  return std::min(n - 1, k + r) - std::max(0, k - r) + 1;
}

}  // namespace

void InvertPixels(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height) {
  if (!pixels) return;
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  for (int32_t i = 0; i < height; ++i) {
    uint32_t* p = Row(pixels, rowLength, i);
    int32_t j = 0;
    for (; j + 4 <= width; j += 4) {
      __m128i* v = reinterpret_cast<__m128i*>(p + j);
      _mm_storeu_si128(v, _mm_xor_si128(_mm_loadu_si128(v), colour));
    }
    for (; j < width; ++j) p[j] ^= 0x00FFFFFFu;
  }
}

void GrayscalePixels(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height) {
  if (!pixels) return;
  // A grey mix at full weight is the grey itself, alpha kept.
  for (int32_t i = 0; i < height; ++i) {
    uint32_t* p = Row(pixels, rowLength, i);
    effect_rows::GreyMix(p, p, static_cast<std::size_t>(width), 256);
  }
}

// Along each row: running totals of the row (16-bit lanes, a window of at most 255 bytes stays
// below 65536), each window the difference of two of them, so the row is written back in place.
bool BlurHorizontal(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height, int32_t radius) {
  if (!pixels || radius <= 0 || width <= 0 || height <= 0) return false;
  const int32_t r = std::min(radius, kMaxRadius);
  if (!WorkPixels(width, height)) return false;
  const bool mmx = MmxAvailable;
  std::vector<uint16_t> prefix;
  try {
    prefix.resize((static_cast<std::size_t>(width) + 1) * 4);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::vector<effect_rows::Divisor> divisors(static_cast<std::size_t>(2 * r + 2));
  for (std::size_t count = 1; count < divisors.size(); ++count)
    divisors[count] = effect_rows::Divisor::For(static_cast<int32_t>(count), mmx);
  const uint16_t* at = prefix.data();
  auto cut = [&](uint32_t* p, int32_t j) {
    const int32_t lo = std::max(0, j - r), hi = std::min(width - 1, j + r);
    p[j] = effect_rows::DivideOne(at + 4 * static_cast<std::size_t>(hi + 1), at + 4 * static_cast<std::size_t>(lo),
                                  divisors[static_cast<std::size_t>(hi - lo + 1)], false);
  };
  const int32_t inner0 = r, inner1 = width - 1 - r;  // pixels whose window is whole
  for (int32_t i = 0; i < height; ++i) {
    uint32_t* p = Row(pixels, rowLength, i);
    effect_rows::PrefixPixels(prefix.data(), p, static_cast<std::size_t>(width));
    if (inner1 < inner0) {
      for (int32_t j = 0; j < width; ++j) cut(p, j);
      continue;
    }
    for (int32_t j = 0; j < inner0; ++j) cut(p, j);
    effect_rows::Divide(p + inner0, at + 4 * static_cast<std::size_t>(inner0 + r + 1), at,
                        static_cast<std::size_t>(inner1 - inner0 + 1), divisors[static_cast<std::size_t>(2 * r + 1)],
                        false);
    for (int32_t j = inner1 + 1; j < width; ++j) cut(p, j);
  }
  return true;
}

// Down the columns: one running sum per column and channel (16-bit lanes), a row added as it
// enters the window and taken away as it leaves. Rows are written in place, so each is first
// kept in a ring of the last r + 1 rows (in the work buffer) for the time it leaves.
bool BlurVertical(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height, int32_t radius) {
  if (!pixels || radius <= 0 || width <= 0 || height <= 0) return false;
  const int32_t r = std::min(radius, kMaxRadius);
  uint32_t* ring = WorkPixels(width, height);
  if (!ring) return false;
  const std::size_t n = static_cast<std::size_t>(width);
  std::vector<uint16_t> sums;
  try {
    sums.assign(n * 4, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const bool mmx = MmxAvailable;
  // Rows leave the window only when there are more than r + 1; then the ring fits the buffer.
  const bool leaving = height > r + 1;
  for (int32_t k = 0; k <= std::min(height - 1, r); ++k) effect_rows::ColumnSums(sums.data(), Row(pixels, rowLength, k), nullptr, n);
  int32_t lastCount = 0;
  effect_rows::Divisor divisor;
  for (int32_t i = 0; i < height; ++i) {
    if (i > 0) {
      const uint32_t* entering = i + r < height ? Row(pixels, rowLength, i + r) : nullptr;
      const uint32_t* left = i - r - 1 >= 0 ? ring + static_cast<std::size_t>((i - r - 1) % (r + 1)) * n : nullptr;
      effect_rows::ColumnSums(sums.data(), entering, left, n);
    }
    uint32_t* p = Row(pixels, rowLength, i);
    if (leaving) std::memcpy(ring + static_cast<std::size_t>(i % (r + 1)) * n, p, n * 4);
    const int32_t count = WindowCount(i, height, r);
    if (count != lastCount) {
      lastCount = count;
      divisor = effect_rows::Divisor::For(count, mmx);
    }
    effect_rows::Divide(p, sums.data(), nullptr, n, divisor, false);
  }
  return true;
}

bool DarkenPixels(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height, int32_t level) {
  if (!pixels) return false;
  if (level >= 255) return true;
  if (level < 1) {
    for (int32_t i = 0; i < height; ++i) {
      uint32_t* p = Row(pixels, rowLength, i);
      for (int32_t j = 0; j < width; ++j) p[j] &= 0xFF000000u;
    }
    return true;
  }
  const std::size_t bytes = static_cast<std::size_t>(std::max(width, 0)) * 4;
  for (int32_t i = 0; i < height; ++i) {
    uint8_t* p = reinterpret_cast<uint8_t*>(Row(pixels, rowLength, i));
    if (MmxAvailable)
      effect_rows::Scale(p, p, bytes, level);  // (c × level) >> 8
    else
      effect_rows::Darken255(p, p, bytes, level);
  }
  return true;
}

bool UDIB::ApplyFilter(int32_t kind, int32_t x, int32_t y, int32_t p1, int32_t p2) {
  if (header.biBitCount != 32 || PixelCount() == 0) return false;
  const int32_t surfaceWidth = header.biWidth, surfaceHeight = header.biHeight;
  int64_t rx = x, ry = y, rw = surfaceWidth, rh = surfaceHeight;
  // The clip rectangle, and the surface itself in case the clip was left larger than it.
  const int64_t left = std::max(clipLeft, 0), top = std::max(clipTop, 0);
  const int64_t right = std::min(clipRight, surfaceWidth), bottom = std::min(clipBottom, surfaceHeight);
  if (rx < left) {
    rw -= left - rx;
    rx = left;
  }
  if (ry < top) {
    rh -= top - ry;
    ry = top;
  }
  rw = std::min(rw, right - rx);
  rh = std::min(rh, bottom - ry);
  if (rw <= 0 || rh <= 0) return false;
  const int32_t w = static_cast<int32_t>(rw), h = static_cast<int32_t>(rh);
  uint32_t* region = GetPixels32() + (static_cast<std::ptrdiff_t>(surfaceHeight - ry - rh) * surfaceWidth + rx);
  switch (kind) {
    case kReverse:
      InvertPixels(region, surfaceWidth, w, h);
      return true;
    case kGrayscale:
      GrayscalePixels(region, surfaceWidth, w, h);
      return true;
    case kBlur:
      return BlurHorizontal(region, surfaceWidth, w, h, p1) && BlurVertical(region, surfaceWidth, w, h, p2);
    case kBlackout:
      return DarkenPixels(region, surfaceWidth, w, h, p1);
    default:
      return false;
  }
}

bool ApplyScreenFilter(UDIB& destination, int32_t kind, int32_t x, int32_t y, int32_t p1, int32_t p2) {
  return destination.ApplyFilter(kind, x, y, p1, p2);
}
