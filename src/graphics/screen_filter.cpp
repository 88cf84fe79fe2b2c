// The screen-filter kernels and UDIB::ApplyFilter. SSE2 does four pixels (or one pixel's four
// channels) a step and reproduces the plain formulas exactly; the remainder of a row runs the
// same formulas one pixel at a time.
#include "graphics/screen_filter.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/dib.h"

namespace {

constexpr int32_t kMaxRadius = 127;

// The filter kinds of the layer list ("reverse", "grayscale", "blur", "blackout").
enum : int32_t { kReverse = 0, kGrayscale = 1, kBlur = 2, kBlackout = 3 };

inline uint32_t* Row(uint32_t* pixels, int32_t rowLength, int32_t row) {
  return pixels + static_cast<std::ptrdiff_t>(row) * rowLength;
}

// The four channels of a pixel as 32-bit lanes.
inline __m128i Widen(uint32_t p) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), zero), zero);
}

inline uint32_t Narrow(__m128i lanes) {
  const __m128i words = _mm_packs_epi32(lanes, lanes);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

// The window average of four channel sums over count pixels. Plain: sum / count, taken as
// trunc((sum + 1/2) × (1/count)) in single precision: the half keeps a whole quotient from
// rounding below itself, and a quotient that is not whole lies at least 1/(2 count) below the
// next whole number, far beyond the rounding of two operations on values under 256. MMX:
// (sum × floor(65536 / count)) >> 16, whose product stays below 2^24 and so is exact.
struct Averager {
  bool mmx;
  __m128 factor[2 * kMaxRadius + 2];
  explicit Averager(int32_t radius) : mmx(MmxAvailable) {
    for (int32_t count = 1; count <= 2 * radius + 1; ++count)
      factor[count] = _mm_set1_ps(mmx ? static_cast<float>(65536 / count) : 1.0f / static_cast<float>(count));
  }
  uint32_t operator()(__m128i sum, int32_t count) const {
    const __m128 s = _mm_cvtepi32_ps(sum);
    if (mmx) return Narrow(_mm_srli_epi32(_mm_cvttps_epi32(_mm_mul_ps(s, factor[count])), 16));
    return Narrow(_mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(s, _mm_set1_ps(0.5f)), factor[count])));
  }
};

uint32_t* WorkPixels(int32_t width, int32_t height) {
  return static_cast<uint32_t*>(
      ScratchBuffer::WorkPixels().Reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4));
}

void CopyBack(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height, const uint32_t* work) {
  for (int32_t i = 0; i < height; ++i)
    std::memcpy(Row(pixels, rowLength, i), work + static_cast<std::size_t>(i) * width, static_cast<std::size_t>(width) * 4);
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
  const __m128i mask = _mm_set1_epi32(0xFF);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  // (B + 4G + 2R) / 7 is (sum × 9363) >> 16 for every sum up to 1785.
  const __m128i seventh = _mm_set1_epi32(9363);
  for (int32_t i = 0; i < height; ++i) {
    uint32_t* p = Row(pixels, rowLength, i);
    int32_t j = 0;
    for (; j + 4 <= width; j += 4) {
      __m128i* v = reinterpret_cast<__m128i*>(p + j);
      const __m128i s = _mm_loadu_si128(v);
      const __m128i b = _mm_and_si128(s, mask);
      const __m128i g = _mm_and_si128(_mm_srli_epi32(s, 8), mask);
      const __m128i r = _mm_and_si128(_mm_srli_epi32(s, 16), mask);
      const __m128i sum = _mm_add_epi32(_mm_add_epi32(b, _mm_slli_epi32(g, 2)), _mm_slli_epi32(r, 1));
      const __m128i grey = _mm_mulhi_epu16(sum, seventh);
      const __m128i out = _mm_or_si128(_mm_or_si128(grey, _mm_slli_epi32(grey, 8)), _mm_slli_epi32(grey, 16));
      _mm_storeu_si128(v, _mm_or_si128(out, _mm_and_si128(s, alpha)));
    }
    for (; j < width; ++j) {
      const uint32_t s = p[j];
      const uint32_t g = ((s & 0xFF) + 4 * ((s >> 8) & 0xFF) + 2 * ((s >> 16) & 0xFF)) / 7;
      p[j] = (s & 0xFF000000u) | g | g << 8 | g << 16;
    }
  }
}

bool BlurHorizontal(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height, int32_t radius) {
  if (!pixels || radius <= 0 || width <= 0 || height <= 0) return false;
  const int32_t r = std::min(radius, kMaxRadius);
  uint32_t* work = WorkPixels(width, height);
  if (!work) return false;
  const Averager average(r);
  for (int32_t i = 0; i < height; ++i) {
    const uint32_t* src = Row(pixels, rowLength, i);
    uint32_t* dst = work + static_cast<std::size_t>(i) * width;
    __m128i sum = _mm_setzero_si128();
    for (int32_t k = 0; k <= std::min(width - 1, r); ++k) sum = _mm_add_epi32(sum, Widen(src[k]));
    for (int32_t j = 0; j < width; ++j) {
      dst[j] = average(sum, WindowCount(j, width, r));
      if (j + r + 1 < width) sum = _mm_add_epi32(sum, Widen(src[j + r + 1]));
      if (j - r >= 0) sum = _mm_sub_epi32(sum, Widen(src[j - r]));
    }
  }
  CopyBack(pixels, rowLength, width, height, work);
  return true;
}

bool BlurVertical(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height, int32_t radius) {
  if (!pixels || radius <= 0 || width <= 0 || height <= 0) return false;
  const int32_t r = std::min(radius, kMaxRadius);
  uint32_t* work = WorkPixels(width, height);
  if (!work) return false;
  std::vector<int32_t> sums;  // four channel sums a column
  try {
    sums.assign(static_cast<std::size_t>(width) * 4, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  auto sumAt = [&](int32_t j) { return reinterpret_cast<__m128i*>(sums.data() + static_cast<std::size_t>(j) * 4); };
  auto add = [&](int32_t row) {
    const uint32_t* src = Row(pixels, rowLength, row);
    for (int32_t j = 0; j < width; ++j) _mm_storeu_si128(sumAt(j), _mm_add_epi32(_mm_loadu_si128(sumAt(j)), Widen(src[j])));
  };
  auto subtract = [&](int32_t row) {
    const uint32_t* src = Row(pixels, rowLength, row);
    for (int32_t j = 0; j < width; ++j) _mm_storeu_si128(sumAt(j), _mm_sub_epi32(_mm_loadu_si128(sumAt(j)), Widen(src[j])));
  };
  const Averager average(r);
  for (int32_t k = 0; k <= std::min(height - 1, r); ++k) add(k);
  for (int32_t i = 0; i < height; ++i) {
    uint32_t* dst = work + static_cast<std::size_t>(i) * width;
    const int32_t count = WindowCount(i, height, r);
    for (int32_t j = 0; j < width; ++j) dst[j] = average(_mm_loadu_si128(sumAt(j)), count);
    if (i + r + 1 < height) add(i + r + 1);
    if (i - r >= 0) subtract(i - r);
  }
  CopyBack(pixels, rowLength, width, height, work);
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
  const bool mmx = MmxAvailable;
  const __m128i factor = _mm_set1_epi16(static_cast<int16_t>(level));
  const __m128i one = _mm_set1_epi16(1);
  const __m128i zero = _mm_setzero_si128();
  // Plain: t / 255 is (t + 1 + (t >> 8)) >> 8 for every product t = c × level here (t < 65535).
  auto scale = [&](__m128i c) {
    const __m128i t = _mm_mullo_epi16(c, factor);
    if (mmx) return _mm_srli_epi16(t, 8);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
  };
  const uint32_t l = static_cast<uint32_t>(level);
  for (int32_t i = 0; i < height; ++i) {
    uint32_t* p = Row(pixels, rowLength, i);
    int32_t j = 0;
    for (; j + 4 <= width; j += 4) {
      __m128i* v = reinterpret_cast<__m128i*>(p + j);
      const __m128i s = _mm_loadu_si128(v);
      _mm_storeu_si128(v, _mm_packus_epi16(scale(_mm_unpacklo_epi8(s, zero)), scale(_mm_unpackhi_epi8(s, zero))));
    }
    for (; j < width; ++j) {
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t t = ((p[j] >> shift) & 0xFF) * l;
        out |= (mmx ? t >> 8 : t / 255) << shift;
      }
      p[j] = out;
    }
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
