// The transition operations, plain forms (CEffect) and MMX forms (CEffectMMX). Each works on
// whole screen-size buffers in buffer order (row 0 at the bottom) and handles any size: the
// blends, mixes and box sums run through the row kernels of effect_rows, the rest by rows with
// tables worked out once per call.
#include "graphics/effect.h"

#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "graphics/effect_rows.h"

namespace {

using effect_rows::Target;

uint8_t* Bytes(uint32_t* p) { return reinterpret_cast<uint8_t*>(p); }
const uint8_t* Bytes(const uint32_t* p) { return reinterpret_cast<const uint8_t*>(p); }

constexpr uint32_t kColour = 0x00FFFFFFu;
constexpr uint32_t kAlpha = 0xFF000000u;

inline int32_t Ch(uint32_t p, int shift) { return static_cast<int32_t>((p >> shift) & 0xFF); }

// out's blue, green and red from colour, its alpha kept.
inline uint32_t KeepAlpha(uint32_t out, uint32_t colour) { return (out & kAlpha) | (colour & kColour); }

// Source positions of a zoom: trunc(half + z × (k − half)), or −1 outside 0..n − 1.
void ZoomTable(std::vector<int32_t>& table, int32_t n, int32_t half, double z) {
  for (int32_t k = 0; k < n; ++k) {
    const double v = half + z * (k - half);
    table[static_cast<std::size_t>(k)] = v > -1.0 && v < n ? static_cast<int32_t>(v) : -1;
  }
}

}  // namespace

CEffect::CEffect(int32_t w, int32_t h) {
  for (int32_t i = 0; i < 320; ++i) {
    const float angle = static_cast<float>(i * 3.1415927 / 128);
    sineTable[i] = static_cast<int32_t>(255.0 * std::sin(static_cast<double>(angle)));
  }
  if (w <= 0 || h <= 0) return;
  try {
    const int32_t across = (w + tileSize - 1) / tileSize, down = (h + tileSize - 1) / tileSize;
    rowTable.assign(static_cast<std::size_t>(h), 0);
    columnTable.assign(static_cast<std::size_t>(w), 0);
    spanLeft.assign(static_cast<std::size_t>(h), 0);
    spanRight.assign(static_cast<std::size_t>(h), 0);
    tileMap.assign(static_cast<std::size_t>(across + down) * 64 * 64, 0);
    tileAngles.assign(static_cast<std::size_t>(across + down), 0.0f);
    tileAlong.assign(64 * 64, 0.0f);
    tileCrossC.assign(64 * 64, 0.0f);
    tileCrossS.assign(64 * 64, 0.0f);
    const float s45 = std::sin(0.7853981f), c45 = std::cos(0.7853981f);
    for (int32_t k = -32; k < 32; ++k)
      for (int32_t l = -32; l < 32; ++l) {
        const float fl = static_cast<float>(l), fk = static_cast<float>(k);
        const std::size_t at = static_cast<std::size_t>(k + 32) * 64 + static_cast<std::size_t>(l + 32);
        const float across = fk * c45 - s45 * fl;
        tileAlong[at] = c45 * fl + s45 * fk;
        tileCrossC[at] = c45 * across;
        tileCrossS[at] = s45 * across;
      }
    width = w;
    height = h;
    byteSize = static_cast<int64_t>(w) * h * 4;
    tilesAcross = across;
    tilesDown = down;
    diagonalCount = across + down;
  } catch (const std::bad_alloc&) {
    rowTable = {};
    columnTable = {};
    spanLeft = {};
    spanRight = {};
    tileMap = {};
    tileAngles = {};
    tileAlong = tileCrossC = tileCrossS = {};
  }
}

CEffect::~CEffect() = default;

void CEffect::CopyAll(uint32_t* out, const uint32_t* picture) const {
  if (byteSize > 0) std::memcpy(out, picture, static_cast<std::size_t>(byteSize));
}

bool CEffect::Fade(uint32_t* out, const uint32_t* picture, int32_t a) {
  effect_rows::Scale(Bytes(out), Bytes(picture), static_cast<std::size_t>(byteSize), a);
  return true;
}

bool CEffect::CrossFade(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) {
  if (a == 0)
    CopyAll(out, from);
  else if (a >= 255)
    CopyAll(out, to);
  else
    effect_rows::Lerp(Bytes(out), Bytes(from), Bytes(to), static_cast<std::size_t>(byteSize), a, Target::kTo);
  return true;
}

bool CEffect::Blur(uint32_t* out, const uint32_t* picture, int32_t a) {
  if (a < 64) {
    CopyAll(out, picture);
    return true;
  }
  // The box covers rows i − r .. i + r − 1 and columns j − r .. j + r − 1. Column sums of 2r rows
  // run down the picture in 16-bit lanes (a box of at most 14 × 14 bytes stays below 65536); the
  // sums along a row are differences of running totals of those, divided exactly by the count of
  // the box cut at the edges. A progress past 255, which the core never passes, is held at
  // radius 8, the largest box those lanes hold.
  const int32_t r = std::min(a >> 5, 8);
  const int32_t w = width, h = height;
  const std::size_t n = static_cast<std::size_t>(w);
  std::vector<uint16_t> columns(n * 4, 0), prefix((n + 1) * 4);
  std::vector<effect_rows::Divisor> divisors(static_cast<std::size_t>(4 * r * r) + 1);
  for (std::size_t count = 1; count < divisors.size(); ++count)
    divisors[count] = effect_rows::Divisor::For(static_cast<int32_t>(count), false);
  auto row = [&](int32_t i) { return picture + static_cast<std::size_t>(i) * n; };
  for (int32_t i = 0; i <= std::min(h - 1, r - 2); ++i) effect_rows::ColumnSums(columns.data(), row(i), nullptr, n);
  const int32_t inner0 = r, inner1 = w - r;  // columns whose box is whole across
  for (int32_t i = 0; i < h; ++i) {
    effect_rows::ColumnSums(columns.data(), i + r - 1 < h ? row(i + r - 1) : nullptr,
                            i - r - 1 >= 0 ? row(i - r - 1) : nullptr, n);
    effect_rows::PrefixLanes(prefix.data(), columns.data(), n);
    const int32_t rows = std::min(h - 1, i + r - 1) - std::max(0, i - r) + 1;
    uint32_t* o = out + static_cast<std::size_t>(i) * n;
    auto cut = [&](int32_t j) {
      const int32_t lo = std::max(0, j - r), hi = std::min(w - 1, j + r - 1);
      o[j] = effect_rows::DivideOne(prefix.data() + 4 * static_cast<std::size_t>(hi + 1),
                                    prefix.data() + 4 * static_cast<std::size_t>(lo),
                                    divisors[static_cast<std::size_t>(rows * (hi - lo + 1))], true);
    };
    if (inner1 < inner0) {
      for (int32_t j = 0; j < w; ++j) cut(j);
      continue;
    }
    for (int32_t j = 0; j < inner0; ++j) cut(j);
    effect_rows::Divide(o + inner0, prefix.data() + 4 * static_cast<std::size_t>(inner0 + r),
                        prefix.data() + 4 * static_cast<std::size_t>(inner0 - r),
                        static_cast<std::size_t>(inner1 - inner0 + 1), divisors[static_cast<std::size_t>(rows * 2 * r)], true);
    for (int32_t j = inner1 + 1; j < w; ++j) cut(j);
  }
  return true;
}

bool CEffect::Negate(uint32_t* out, const uint32_t* picture) {
  const std::size_t n = PixelCount();
  const __m128i ones = _mm_set1_epi32(-1);
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(picture + i)), ones));
  for (; i < n; ++i) out[i] = ~picture[i];
  return true;
}

bool CEffect::Grayscale(uint32_t* out, const uint32_t* picture, int32_t a) {
  effect_rows::GreyMix(out, picture, PixelCount(), a);
  return true;
}

bool CEffect::AddFade(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) {
  effect_rows::Lerp(Bytes(out), Bytes(from), Bytes(to), static_cast<std::size_t>(byteSize), a, Target::kSaturatedSum);
  return true;
}

bool CEffect::SubtractFade(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) {
  effect_rows::Lerp(Bytes(out), Bytes(from), Bytes(to), static_cast<std::size_t>(byteSize), a,
                    Target::kClampedDifference);
  return true;
}

bool CEffect::GridDissolve(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) {
  if (a >= 224) {
    CopyAll(out, to);
    return true;
  }
  const bool early = a < 112;
  const uint32_t* base = early ? from : to;
  const uint32_t* grid = early ? to : from;
  const int32_t step = early ? 8 - (a >> 4) : (a >> 4) - 4;
  CopyAll(out, base);
  for (int32_t i = 0; i < height; i += step)
    for (int32_t j = 0; j < width; j += step) {
      const std::size_t k = static_cast<std::size_t>(i) * width + j;
      out[k] = KeepAlpha(out[k], grid[k]);
    }
  return true;
}

bool CEffect::RuleWipe(uint32_t* out, const uint32_t* from, const uint32_t* to, const uint32_t* rule, int32_t a) {
  effect_rows::Rule(Bytes(out), Bytes(from), Bytes(to), Bytes(rule), static_cast<std::size_t>(byteSize), a);
  return true;
}

bool CEffect::SoftRuleWipe(uint32_t* out, const uint32_t* from, const uint32_t* to, const uint32_t* rule,
                           int32_t a) {
  effect_rows::SoftRule(Bytes(out), Bytes(from), Bytes(to), Bytes(rule), static_cast<std::size_t>(byteSize), a, 256);
  return true;
}

namespace {

// The two triangles of the hexagram, as angle offsets of their vertices.
constexpr int32_t kStarOffsets[2][3] = {{0, 85, -86}, {42, 128, -43}};

}  // namespace

bool CEffect::StarWipe(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) {
  CopyAll(out, from);
  const int32_t cx = width >> 1, cy = height >> 1, radius = 3 * a, b = -(a >> 1);
  for (const auto& offsets : kStarOffsets) {
    int32_t x[3], y[3];
    for (int k = 0; k < 3; ++k) {
      x[k] = cx - ((Sin(b + offsets[k]) * radius) >> 8);
      y[k] = cy + ((Cos(b + offsets[k]) * radius) >> 8);
    }
    FillTriangle(out, x, y, to);
  }
  return true;
}

bool CEffect::SwirlStarWipe(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) {
  CopyAll(out, from);
  const int32_t radius = 4 * a;
  const int32_t cx = (width >> 1) + ((Sin(4 * a) * 4 * a) >> 10);
  const int32_t cy = (height >> 1) + ((Cos(4 * a) * 4 * a) >> 10);
  for (const auto& offsets : kStarOffsets) {
    int32_t x[3], y[3];
    for (int k = 0; k < 3; ++k) {
      x[k] = cx + ((Sin(a + offsets[k]) * radius) >> 8);
      y[k] = cy + ((Cos(a + offsets[k]) * radius) >> 8);
    }
    FillTriangle(out, x, y, to);
  }
  return true;
}

// Picture pixel n goes to n − (dy × width + dx), where that lies in the buffer: a horizontal
// shift runs on into the neighbouring row, as one moved block does.
void CEffect::Shake(uint32_t* out, const uint32_t* picture, int32_t dx, int32_t dy) {
  const int64_t n = static_cast<int64_t>(PixelCount());
  const int64_t shift = static_cast<int64_t>(dy) * width + dx;
  if (shift >= n || -shift >= n) return;
  if (shift >= 0)
    std::memcpy(out, picture + shift, static_cast<std::size_t>(n - shift) * 4);
  else
    std::memcpy(out - shift, picture, static_cast<std::size_t>(n + shift) * 4);
}

bool CEffect::ShakeXY(uint32_t* out, const uint32_t* picture, int32_t a) {
  const int32_t k = -4 * a;
  Shake(out, picture, ((4 * a - 768) * Sin(k)) >> 12, Cos(k) >> 5);
  return true;
}

bool CEffect::ShakeX(uint32_t* out, const uint32_t* picture, int32_t a) {
  Shake(out, picture, ((4 * a - 768) * Sin(-4 * a)) >> 12, 0);
  return true;
}

bool CEffect::ShakeY(uint32_t* out, const uint32_t* picture, int32_t a) {
  Shake(out, picture, 0, Cos(-4 * a) >> 4);
  return true;
}

// Along a row the picture column and row both move one way only (floor of a multiple of the
// column), so the pixels that land inside the picture are one run: the black ends are found by
// walking in from both sides and the run between them is read without bounds tests. The column
// terms are the same for every row, so each column's offset into the picture is taken from one
// table and a row adds only its own start.
bool CEffect::Rotate(uint32_t* out, const uint32_t* picture, int32_t a) {
  const int32_t s = Sin(a), c = Cos(a), hw = width >> 1, hh = height >> 1;
  // columnTable: the column's own x term; rowTable is too short for width entries, so the y
  // terms and the offsets live in tables of this call.
  std::vector<int32_t> yTerm(static_cast<std::size_t>(width));
  std::vector<std::ptrdiff_t> offset(static_cast<std::size_t>(width));
  for (int32_t j = 0; j < width; ++j) {
    const std::size_t k = static_cast<std::size_t>(j);
    columnTable[k] = (c * (j - hw)) >> 8;
    yTerm[k] = (s * (j - hw)) >> 8;
    offset[k] = static_cast<std::ptrdiff_t>(yTerm[k]) * width + columnTable[k];
  }
  for (int32_t i = 0; i < height; ++i) {
    const int32_t d = i - hh;
    const int32_t rowX = hw - ((s * d) >> 8), rowY = ((c * d) >> 8) + hh;
    auto inside = [&](int32_t j) {
      const int32_t x = columnTable[static_cast<std::size_t>(j)] + rowX, y = rowY + yTerm[static_cast<std::size_t>(j)];
      return x >= 0 && x < width && y >= 0 && y < height;
    };
    uint32_t* o = out + static_cast<std::size_t>(i) * width;
    int32_t first = 0, end = width;
    while (first < end && !inside(first)) o[first++] = 0;
    while (end > first && !inside(end - 1)) o[--end] = 0;
    const std::ptrdiff_t origin = static_cast<std::ptrdiff_t>(rowY) * width + rowX;
    const std::ptrdiff_t* at = offset.data();
    for (int32_t j = first; j < end; ++j) o[j] = picture[origin + at[j]];
  }
  return true;
}

// Rows whose source row is the one before's repeat that out row; the columns that fall inside
// the picture are one run (the table only grows), read without tests.
void CEffect::Zoom(uint32_t* out, const uint32_t* picture, double z) {
  ZoomTable(columnTable, width, width >> 1, z);
  ZoomTable(rowTable, height, height >> 1, z);
  const int32_t* columns = columnTable.data();
  int32_t first = 0, end = width;
  while (first < end && columns[first] < 0) ++first;
  while (end > first && columns[end - 1] < 0) --end;
  const std::size_t n = static_cast<std::size_t>(width);
  for (int32_t i = 0; i < height; ++i) {
    uint32_t* o = out + static_cast<std::size_t>(i) * n;
    const int32_t y = rowTable[static_cast<std::size_t>(i)];
    if (i > 0 && y == rowTable[static_cast<std::size_t>(i) - 1]) {
      std::memcpy(o, o - n, n * 4);
      continue;
    }
    if (y < 0) {
      std::fill(o, o + width, 0u);
      continue;
    }
    const uint32_t* src = picture + static_cast<std::size_t>(y) * n;
    std::fill(o, o + first, 0u);
    for (int32_t j = first; j < end; ++j) o[j] = src[columns[j]];
    std::fill(o + end, o + width, 0u);
  }
}

bool CEffect::ZoomIn(uint32_t* out, const uint32_t* picture, int32_t a) {
  Zoom(out, picture, 1.0 / ((a + 64) / 64.0));
  return true;
}

bool CEffect::ZoomFromCentre(uint32_t* out, const uint32_t* picture, int32_t a) {
  Zoom(out, picture, 1.0 / ((a + 1) / 256.0));
  return true;
}

// Painting each anchor's colour over rows and columns anchor − r .. anchor + 2r − 1 in increasing
// order leaves every pixel with the highest anchor whose cell reaches it, which is computed here
// directly.
bool CEffect::Mosaic(uint32_t* out, const uint32_t* picture, int32_t a) {
  if (a <= 15) {
    CopyAll(out, picture);
    return true;
  }
  const int32_t r = a >> 3, cell = 2 * r;
  auto anchor = [&](int32_t p, int32_t n) { return std::min((p + r) / cell * cell, (n - 1) / cell * cell); };
  for (int32_t j = 0; j < width; ++j) columnTable[static_cast<std::size_t>(j)] = anchor(j, width);
  // Every row of a band of cells shows the same row of anchor colours: that row is gathered once
  // per band and laid over each out row, whose alpha stays.
  std::vector<uint32_t> line(static_cast<std::size_t>(width));
  int32_t lineRow = -1;
  for (int32_t i = 0; i < height; ++i) {
    const int32_t y = anchor(i, height);
    if (y != lineRow) {
      lineRow = y;
      const uint32_t* src = picture + static_cast<std::size_t>(y) * width;
      for (int32_t j = 0; j < width; ++j) line[static_cast<std::size_t>(j)] = src[columnTable[static_cast<std::size_t>(j)]];
    }
    uint32_t* o = out + static_cast<std::size_t>(i) * width;
    effect_rows::MixColour(o, line.data(), line.data(), static_cast<std::size_t>(width), 0);
  }
  return true;
}

// kind 0: a weight per column; 1 and 2: per row, counted from the top or from the bottom.
void CEffect::Blinds(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a, int kind) {
  if (a == 0) {
    CopyAll(out, from);
    return;
  }
  if (a >= 255) {
    CopyAll(out, to);
    return;
  }
  auto stripe = [](int32_t n) { return 8 * (n >> 4) + 8 * (n & 15); };
  const std::size_t n = static_cast<std::size_t>(width);
  if (kind == 0) {
    // Per column, four 16-bit lanes: the weight (0 the whole from pixel, 256 the whole to
    // pixel) and whether out keeps that byte (its alpha, for a weight strictly between).
    std::vector<uint16_t> weights(n * 4), keep(n * 4);
    for (std::size_t j = 0; j < n; ++j) {
      const int32_t w = 3 * a - stripe(static_cast<int32_t>(j));
      const uint16_t lane = static_cast<uint16_t>(w <= 0 ? 0 : w >= 255 ? 256 : w);
      std::fill_n(weights.begin() + static_cast<std::ptrdiff_t>(j) * 4, 4, lane);
      keep[j * 4 + 3] = w > 0 && w < 255 ? 0xFFFF : 0;
    }
    for (int32_t i = 0; i < height; ++i) {
      const std::size_t row = static_cast<std::size_t>(i) * n;
      effect_rows::MixWeighted(out + row, from + row, to + row, weights.data(), keep.data(), n);
    }
    return;
  }
  const int32_t rowBase = (a * 616) >> 8;
  for (int32_t i = 0; i < height; ++i) {
    const std::size_t row = static_cast<std::size_t>(i) * n;
    const int32_t w = rowBase - stripe(kind == 1 ? height - 1 - i : i);
    if (w <= 0 || w >= 255)
      std::memcpy(out + row, (w <= 0 ? from : to) + row, n * 4);
    else
      effect_rows::MixColour(out + row, from + row, to + row, n, w);
  }
}

bool CEffect::VerticalBlinds(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) {
  Blinds(out, from, to, a, 0);
  return true;
}

bool CEffect::BlindsUp(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) {
  Blinds(out, from, to, a, 1);
  return true;
}

bool CEffect::BlindsDown(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) {
  Blinds(out, from, to, a, 2);
  return true;
}

bool CEffect::DitherDissolve(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) {
  if (a <= 15) {
    CopyAll(out, from);
    return true;
  }
  static constexpr int32_t kThreshold[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const int32_t level = a >> 4;
  // Any size: the matrix repeats by row and column, so partial blocks at the edges need nothing
  // beyond the buffers. Four pixels a step take the row's pattern of the matrix as a mask.
  for (int32_t i = 0; i < height; ++i) {
    const std::size_t row = static_cast<std::size_t>(i) * width;
    const int32_t* t = kThreshold[i & 3];
    const __m128i mask = _mm_set_epi32(level >= t[3] ? -1 : 0, level >= t[2] ? -1 : 0, level >= t[1] ? -1 : 0,
                                       level >= t[0] ? -1 : 0);
    int32_t j = 0;
    for (; j + 4 <= width; j += 4) {
      const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + row + j));
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + row + j));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + row + j),
                       _mm_or_si128(_mm_and_si128(mask, v), _mm_andnot_si128(mask, f)));
    }
    for (; j < width; ++j) out[row + j] = level >= t[j & 3] ? to[row + j] : from[row + j];
  }
  return true;
}

bool CEffect::MagnifyTables(int32_t a, int32_t& level) {
  level = a < 51 ? 255 : static_cast<int32_t>(std::floor((1.0 - (a - 51) / 204.0) * 255.0));
  if (level == 0) return false;
  const double z = 1.0 / (a / 255.0 + 1.05);
  auto fill = [z](std::vector<int32_t>& table, int32_t n) {
    const double half = n / 2.0;
    for (int32_t k = 0; k < n; ++k) {
      const double v = std::floor(half + z * (k - half));
      table[static_cast<std::size_t>(k)] = v >= 0 && v < n ? static_cast<int32_t>(v) : -1;
    }
  };
  fill(rowTable, height);
  fill(columnTable, width);
  return true;
}

bool CEffect::MagnifyFade(uint32_t* out, const uint32_t* picture, const uint32_t* weights, int32_t a) {
  Magnify(out, picture, weights, a, false);
  return true;
}

// Both forms: the magnified pixels of a row are gathered once per source row (the zoom repeats
// rows), then the row kernel mixes them; what it leaves runs the formula one pixel at a time.
void CEffect::Magnify(uint32_t* out, const uint32_t* picture, const uint32_t* weights, int32_t a, bool mmx) {
  int32_t level;
  if (!MagnifyTables(a, level)) {
    CopyAll(out, picture);
    return;
  }
  const bool vector = std::all_of(columnTable.begin(), columnTable.end(), [](int32_t x) { return x >= 0; });
  const std::size_t n = static_cast<std::size_t>(width);
  std::vector<uint32_t> line(vector ? n : 0);
  int32_t lineRow = -1;
  for (int32_t i = 0; i < height; ++i) {
    const int32_t y = rowTable[static_cast<std::size_t>(i)];
    if (y < 0) continue;
    const std::size_t row = static_cast<std::size_t>(i) * n;
    const uint32_t* magnified = picture + static_cast<std::size_t>(y) * n;
    std::size_t j = 0;
    if (vector) {
      if (y != lineRow) {
        lineRow = y;
        for (std::size_t k = 0; k < n; ++k) line[k] = magnified[columnTable[k]];
      }
      j = effect_rows::MagnifyRow(out + row, line.data(), picture + row, weights + row, n, level, mmx);
    }
    for (; j < n; ++j) {
      const int32_t x = columnTable[j];
      if (x < 0) continue;
      const uint32_t m = magnified[x], base = picture[row + j], weight = weights[row + j];
      uint32_t v = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const int32_t mc = Ch(m, shift), bc = Ch(base, shift);
        if (mmx) {
          const int32_t bright = mc + (((255 - mc) * 102) >> 8);
          const int32_t w = (level * Ch(weight, shift)) >> 8;
          v |= static_cast<uint32_t>(std::clamp((bright * w + bc * (255 - w)) >> 8, 0, 255)) << shift;
        } else if (shift < 24) {
          const int32_t bright = mc + (255 - mc) * 102 / 255;
          const int32_t w = level * Ch(weight, shift) / 255;
          v |= static_cast<uint32_t>(static_cast<uint8_t>(bc + (((bright - bc) * w) >> 8))) << shift;
        }
      }
      out[row + j] = mmx ? v : KeepAlpha(out[row + j], v);
    }
  }
}

// Each diagonal's map is worked out four tile pixels a step from the tables of the constructor
// (the same single-precision operations in the same order, so the same positions). Whole tiles
// then run by rows: the map is turned round into, for every out pixel of a tile, the last tile
// pixel that lands on it (the one the forward order would leave there), or none for black. Tiles
// cut by the edge of the picture keep the forward order, since pixels outside the picture there
// land nowhere.
bool CEffect::TileFlip(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) {
  if (a == 0) {
    CopyAll(out, from);
    return true;
  }
  if (a >= 255) {
    CopyAll(out, to);
    return true;
  }
  if (byteSize <= 0) return true;
  const float o = static_cast<float>((diagonalCount + 35) * a * 5) / 255.0f;
  const float s = std::sin(0.7853981f), c = std::cos(0.7853981f);
  const __m128 vs = _mm_set1_ps(s), vc = _mm_set1_ps(c);
  const __m128i k32 = _mm_set1_epi32(32);
  auto floorTo = [](__m128 x) {  // floor, for the small values here: one less where truncation rose
    const __m128i t = _mm_cvttps_epi32(x);
    return _mm_add_epi32(t, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(t), x)));
  };
  std::vector<int32_t> last(64 * 64 + 1);
  std::vector<uint32_t> tile(64 * 64);
  for (int32_t d = 0; d < diagonalCount; ++d) {
    const float angle = std::clamp(o - 5.0f * static_cast<float>(d), 0.0f, 180.0f);
    tileAngles[static_cast<std::size_t>(d)] = angle;
    const bool still = angle <= 10.0f || angle >= 170.0f;
    const bool back = angle > 90.0f;
    int16_t* map = &tileMap[static_cast<std::size_t>(d) * 64 * 64];
    if (!still) {
      const __m128 squash = _mm_set1_ps(std::cos(angle * 3.1415925f / 180.0f));
      const __m128i zero = _mm_setzero_si128(), k63 = _mm_set1_epi32(63), k4095 = _mm_set1_epi32(4095);
      for (std::size_t at = 0; at < 64 * 64; at += 4) {
        const __m128 along = _mm_mul_ps(squash, _mm_loadu_ps(&tileAlong[at]));
        const __m128i column = _mm_add_epi32(k32, floorTo(_mm_sub_ps(_mm_mul_ps(vc, along), _mm_loadu_ps(&tileCrossS[at]))));
        const __m128i row = _mm_add_epi32(k32, floorTo(_mm_add_ps(_mm_loadu_ps(&tileCrossC[at]), _mm_mul_ps(vs, along))));
        const __m128i bad = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi32(column, zero), _mm_cmpgt_epi32(column, k63)),
                                         _mm_or_si128(_mm_cmplt_epi32(row, zero), _mm_cmpgt_epi32(row, k63)));
        // Past 90 degrees the tile shows its back: mirrored to (63 − column, 63 − row).
        __m128i lands = _mm_add_epi32(_mm_slli_epi32(row, 6), column);
        if (back) lands = _mm_sub_epi32(k4095, _mm_add_epi32(_mm_slli_epi32(column, 6), row));
        lands = _mm_or_si128(bad, lands);  // −1 off the tile
        _mm_storel_epi64(reinterpret_cast<__m128i*>(map + at), _mm_packs_epi32(lands, lands));
      }
      // Out pixel (row, column) of a whole tile: the last tile pixel k·64 + l to land there (the
      // entry past the end takes what lands nowhere).
      std::fill(last.begin(), last.end(), -1);
      for (int32_t at = 0; at < 64 * 64; ++at) {
        const int32_t lands = map[at];
        last[static_cast<std::size_t>(lands >= 0 ? lands : 64 * 64)] = at;
      }
    }
    const uint32_t* src = still ? (angle <= 10.0f ? from : to) : back ? to : from;
    for (int32_t ty = std::max(0, d - tilesAcross + 1); ty <= std::min(d, tilesDown - 1); ++ty) {
      const int32_t tx = d - ty;
      const int32_t x0 = tx * 64, y0 = ty * 64;
      const int32_t tw = std::min(64, width - x0), th = std::min(64, height - y0);
      const std::size_t origin = static_cast<std::size_t>(y0) * width + x0;
      if (still) {
        for (int32_t k = 0; k < th; ++k) {
          const std::size_t at = origin + static_cast<std::size_t>(k) * width;
          std::memcpy(out + at, src + at, static_cast<std::size_t>(tw) * 4);
        }
        continue;
      }
      if (tw == 64 && th == 64) {
        // The tile's pixels are first copied together row by row, so that the reads in the
        // mapped order below find them all in the nearest cache.
        for (int32_t k = 0; k < 64; ++k)
          std::memcpy(&tile[static_cast<std::size_t>(k) * 64], src + origin + static_cast<std::size_t>(k) * width, 64 * 4);
        const uint32_t* base = tile.data();
        for (int32_t row = 0; row < 64; ++row) {
          uint32_t* line = out + origin + static_cast<std::size_t>(row) * width;
          const int32_t* take = &last[static_cast<std::size_t>(row) * 64];
          for (int32_t column = 0; column < 64; ++column) {
            // No branch: black pixels lie scattered along the squashed tile's edges.
            const int32_t source = take[column];
            const uint32_t keep = ~static_cast<uint32_t>(source >> 31);
            line[column] = base[static_cast<uint32_t>(source) & keep] & keep;
          }
        }
        continue;
      }
      for (int32_t k = 0; k < th; ++k) std::memset(out + origin + static_cast<std::size_t>(k) * width, 0, static_cast<std::size_t>(tw) * 4);
      for (int32_t k = 0; k < th; ++k)
        for (int32_t l = 0; l < tw; ++l) {
          const int32_t lands = map[k * 64 + l];
          if (lands < 0) continue;
          const int32_t row = lands >> 6, column = lands & 63;
          if (column >= tw || row >= th) continue;
          out[origin + static_cast<std::size_t>(row) * width + column] = src[origin + static_cast<std::size_t>(k) * width + l];
        }
    }
  }
  return true;
}

void CEffect::TraceEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  auto widen = [this](int64_t row, int64_t x) {
    if (row < 0 || row >= height) return;
    const int32_t cx = static_cast<int32_t>(std::clamp<int64_t>(x, 0, width - 1));
    int32_t& left = spanLeft[static_cast<std::size_t>(row)];
    int32_t& right = spanRight[static_cast<std::size_t>(row)];
    left = std::min(left, cx);
    right = std::max(right, cx);
  };
  if (height <= 0) return;
  if (x0 == x1) {
    const int64_t lo = std::max<int64_t>(std::min(y0, y1), 0), hi = std::min<int64_t>(std::max(y0, y1), height - 1);
    for (int64_t row = lo; row <= hi; ++row) widen(row, x0);
    return;
  }
  if (y0 == y1) {
    widen(y0, std::min(x0, x1));
    widen(y0, std::max(x0, x1));
    return;
  }
  const int64_t dx = static_cast<int64_t>(x1) - x0, dy = static_cast<int64_t>(y1) - y0;
  const int64_t sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
  const int64_t major = std::max(std::abs(dx), std::abs(dy)), minor = std::min(std::abs(dx), std::abs(dy));
  const bool alongX = std::abs(dx) >= std::abs(dy);
  int64_t x = x0, y = y0, error = 0;
  for (int64_t step = 0; step < major; ++step) {
    widen(y, x);
    if (alongX) x += sx; else y += sy;
    error += minor;
    if (error >= major) {
      error -= major;
      if (alongX) y += sy; else x += sx;
    }
  }
}

void CEffect::FillTriangle(uint32_t* out, const int32_t x[3], const int32_t y[3], const uint32_t* source) {
  std::fill(spanLeft.begin(), spanLeft.end(), INT_MAX);
  std::fill(spanRight.begin(), spanRight.end(), INT_MIN);
  TraceEdge(x[0], y[0], x[1], y[1]);
  TraceEdge(x[1], y[1], x[2], y[2]);
  TraceEdge(x[2], y[2], x[0], y[0]);
  for (int32_t i = 0; i < height; ++i) {
    const int32_t left = spanLeft[static_cast<std::size_t>(i)], right = spanRight[static_cast<std::size_t>(i)];
    if (right < left) continue;
    const std::size_t at = static_cast<std::size_t>(i) * width + left;
    std::memcpy(out + at, source + at, static_cast<std::size_t>(right - left + 1) * 4);
  }
}

// ---------------------------------------------------------------------------------------------
// The MMX forms

CEffectMMX::~CEffectMMX() = default;

bool CEffectMMX::Fade(uint32_t* out, const uint32_t* picture, int32_t a) { return CEffect::Fade(out, picture, a); }

// (f × (256 − a) + t × a) >> 8 at every a: at 255 that is (f + 255 t) >> 8, not t.
bool CEffectMMX::CrossFade(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) {
  effect_rows::Lerp(Bytes(out), Bytes(from), Bytes(to), static_cast<std::size_t>(byteSize), a, Target::kTo);
  return true;
}

bool CEffectMMX::AddFade(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) {
  return CEffect::AddFade(out, from, to, a);
}

bool CEffectMMX::SubtractFade(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) {
  return CEffect::SubtractFade(out, from, to, a);
}

bool CEffectMMX::RuleWipe(uint32_t* out, const uint32_t* from, const uint32_t* to, const uint32_t* rule, int32_t a) {
  return CEffect::RuleWipe(out, from, to, rule, a);
}

// The weight stops at 255, so a fully switched byte is (t × 255 + f) >> 8.
bool CEffectMMX::SoftRuleWipe(uint32_t* out, const uint32_t* from, const uint32_t* to, const uint32_t* rule,
                              int32_t a) {
  effect_rows::SoftRule(Bytes(out), Bytes(from), Bytes(to), Bytes(rule), static_cast<std::size_t>(byteSize), a, 255);
  return true;
}

bool CEffectMMX::MagnifyFade(uint32_t* out, const uint32_t* picture, const uint32_t* weights, int32_t a) {
  Magnify(out, picture, weights, a, true);
  return true;
}
