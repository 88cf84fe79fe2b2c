// The screen-filter kernels and UDIB::ApplyFilter. The row kernels of the transitions do the
// work (SSE2 or AVX2) and reproduce the plain and MMX formulas exactly.
#include "graphics/screen_filter.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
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

namespace {

// Along a row: running totals of the row (16-bit lanes, a window of at most 255 bytes stays below
// 65536), each window the difference of two of them, so the row is written back in place.
class RowBlur {
 public:
  RowBlur(int32_t width, int32_t r, bool mmx)
      : width_(width), r_(r), prefix_((static_cast<std::size_t>(width) + 1) * 4), divisors_(static_cast<std::size_t>(2 * r + 2)) {
    for (std::size_t count = 1; count < divisors_.size(); ++count)
      divisors_[count] = effect_rows::Divisor::For(static_cast<int32_t>(count), mmx);
  }

  void Run(uint32_t* p) {
    effect_rows::PrefixPixels(prefix_.data(), p, static_cast<std::size_t>(width_));
    const int32_t inner0 = r_, inner1 = width_ - 1 - r_;  // pixels whose window is whole
    if (inner1 < inner0) {
      for (int32_t j = 0; j < width_; ++j) Cut(p, j);
      return;
    }
    for (int32_t j = 0; j < inner0; ++j) Cut(p, j);
    effect_rows::Divide(p + inner0, At(inner0 + r_ + 1), At(0), static_cast<std::size_t>(inner1 - inner0 + 1),
                        divisors_[static_cast<std::size_t>(2 * r_ + 1)], false);
    for (int32_t j = inner1 + 1; j < width_; ++j) Cut(p, j);
  }

 private:
  const uint16_t* At(int32_t k) const { return prefix_.data() + 4 * static_cast<std::size_t>(k); }
  // A window cut by the row's ends.
  void Cut(uint32_t* p, int32_t j) const {
    const int32_t lo = std::max(0, j - r_), hi = std::min(width_ - 1, j + r_);
    p[j] = effect_rows::DivideOne(At(hi + 1), At(lo), divisors_[static_cast<std::size_t>(hi - lo + 1)], false);
  }

  int32_t width_, r_;
  std::vector<uint16_t> prefix_;
  std::vector<effect_rows::Divisor> divisors_;
};

// Down the columns: one running sum per column and channel (16-bit lanes), a row added as it
// enters the window and taken away as it leaves. Rows are written in place, so each is first
// kept in a ring of the last r + 1 rows (in the work buffer) for the time it leaves. Enter adds
// the rows of the first window (0 .. r) as they become ready, Emit writes row i once rows up to
// i + r are.
class ColumnBlur {
 public:
  ColumnBlur(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height, int32_t r, bool mmx, uint32_t* ring)
      : pixels_(pixels), rowLength_(rowLength), height_(height), r_(r), mmx_(mmx), ring_(ring),
        n_(static_cast<std::size_t>(width)), sums_(n_ * 4, 0) {}

  void Enter(int32_t k) { effect_rows::ColumnSums(sums_.data(), Row(pixels_, rowLength_, k), nullptr, n_); }

  void Emit(int32_t i) {
    if (i > 0) {
      const uint32_t* entering = i + r_ < height_ ? Row(pixels_, rowLength_, i + r_) : nullptr;
      const uint32_t* left = i - r_ - 1 >= 0 ? Kept(i - r_ - 1) : nullptr;
      effect_rows::ColumnSums(sums_.data(), entering, left, n_);
    }
    uint32_t* p = Row(pixels_, rowLength_, i);
    // Rows leave the window only when there are more than r + 1; then the ring fits the buffer.
    if (height_ > r_ + 1) std::memcpy(Kept(i), p, n_ * 4);
    const int32_t count = WindowCount(i, height_, r_);
    if (count != lastCount_) {
      lastCount_ = count;
      divisor_ = effect_rows::Divisor::For(count, mmx_);
    }
    effect_rows::Divide(p, sums_.data(), nullptr, n_, divisor_, false);
  }

 private:
  uint32_t* Kept(int32_t row) const { return ring_ + static_cast<std::size_t>(row % (r_ + 1)) * n_; }

  uint32_t* pixels_;
  int32_t rowLength_, height_, r_;
  bool mmx_;
  uint32_t* ring_;
  std::size_t n_;
  std::vector<uint16_t> sums_;
  int32_t lastCount_ = 0;
  effect_rows::Divisor divisor_;
};

// The filter's blur: the horizontal pass with p1, then, only when that ran, the vertical pass
// with p2, true when both ran. Both passes go down the region together, the vertical one r rows
// behind, so that each row is fetched once.
bool BlurBoth(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height, int32_t p1, int32_t p2) {
  if (!pixels || p1 <= 0 || width <= 0 || height <= 0 || p2 <= 0) {
    BlurHorizontal(pixels, rowLength, width, height, p1);
    return false;
  }
  const int32_t r1 = std::min(p1, kMaxRadius), r2 = std::min(p2, kMaxRadius);
  uint32_t* ring = WorkPixels(width, height);
  if (!ring) return false;
  const bool mmx = MmxAvailable;
  std::optional<RowBlur> across;
  std::optional<ColumnBlur> down;
  try {
    across.emplace(width, r1, mmx);
  } catch (const std::bad_alloc&) {
    return false;
  }
  try {
    down.emplace(pixels, rowLength, width, height, r2, mmx, ring);
  } catch (const std::bad_alloc&) {
    for (int32_t i = 0; i < height; ++i) across->Run(Row(pixels, rowLength, i));
    return false;
  }
  for (int32_t k = 0; k < height; ++k) {
    across->Run(Row(pixels, rowLength, k));
    if (k <= r2) down->Enter(k);
    if (k >= r2) down->Emit(k - r2);
  }
  for (int32_t i = std::max(0, height - r2); i < height; ++i) down->Emit(i);
  return true;
}

}  // namespace

bool BlurHorizontal(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height, int32_t radius) {
  if (!pixels || radius <= 0 || width <= 0 || height <= 0) return false;
  if (!WorkPixels(width, height)) return false;
  try {
    RowBlur across(width, std::min(radius, kMaxRadius), MmxAvailable);
    for (int32_t i = 0; i < height; ++i) across.Run(Row(pixels, rowLength, i));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool BlurVertical(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height, int32_t radius) {
  if (!pixels || radius <= 0 || width <= 0 || height <= 0) return false;
  const int32_t r = std::min(radius, kMaxRadius);
  uint32_t* ring = WorkPixels(width, height);
  if (!ring) return false;
  try {
    ColumnBlur down(pixels, rowLength, width, height, r, MmxAvailable, ring);
    for (int32_t k = 0; k <= std::min(height - 1, r); ++k) down.Enter(k);
    for (int32_t i = 0; i < height; ++i) down.Emit(i);
  } catch (const std::bad_alloc&) {
    return false;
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
      return BlurBoth(region, surfaceWidth, w, h, p1, p2);
    case kBlackout:
      return DarkenPixels(region, surfaceWidth, w, h, p1);
    default:
      return false;
  }
}

bool ApplyScreenFilter(UDIB& destination, int32_t kind, int32_t x, int32_t y, int32_t p1, int32_t p2) {
  return destination.ApplyFilter(kind, x, y, p1, p2);
}
