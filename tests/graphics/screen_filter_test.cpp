// The screen filters: each kernel against a plain per-pixel reference over whole value ranges and
// odd widths in both roundings, and UDIB::ApplyFilter's region, clip and parameter rules.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/dib.h"
#include "graphics/screen_filter.h"
#include "support/graphics_fixtures.h"

namespace {

using testing_support::At;
using testing_support::ScopedMmx;
using testing_support::Set;

// Kernel tests call the pixel functions directly and compare them with arithmetic written out
// here; ApplyFilter tests then go through a UDIB, with these constants as the first argument.
// Input comes from seeded generators or small tables, so a failing pixel fails again on the next
// run. ScopedMmx picks which rounding is in force for its scope, and the expected values must be
// computed for the same setting. The blur is checked in two stages: ReferenceBlur vouches for the
// two passes, and the passes then serve as the reference for ApplyFilter.
enum : int32_t { kFilterReverse = 0, kFilterGrayscale = 1, kFilterBlur = 2, kFilterBlackout = 3 };

// Channels count from the low byte: 0 blue, 1 green, 2 red, 3 alpha. For 0x80FF0000, k = 2 gives
// 255 and k = 3 gives 128.
uint32_t Channel(uint32_t p, int k) { return (p >> (8 * k)) & 0xFF; }

// Undoes Channel. Nothing is masked, so an entry above 255 would spill into the next channel.
uint32_t Pack(const uint32_t c[4]) { return c[0] | c[1] << 8 | c[2] << 16 | c[3] << 24; }

// The generator's full 32 bits are used, so alpha varies too and a kernel that disturbs it is
// noticed.
std::vector<uint32_t> RandomPixels(std::size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> v(n);
  for (auto& p : v) p = rng();
  return v;
}

// A region in the middle of a larger buffer, so that a kernel writing outside it shows.
struct Canvas {
  // Spare columns on each side of the region; above and below it there is one spare row.
  static constexpr int32_t kMargin = 3;
  // rowLength must stay declared before buffer: members initialize in declaration order and the
  // buffer's size is computed from it. A 5 x 5 region gives rows of 11 and 7 x 11 = 77 pixels,
  // with the region starting at index 14.
  int32_t width, height, rowLength;
  std::vector<uint32_t> buffer;
  Canvas(int32_t w, int32_t h, uint32_t seed)
      : width(w), height(h), rowLength(w + 2 * kMargin), buffer(RandomPixels(static_cast<std::size_t>(rowLength) * (h + 2), seed)) {}
  // Worked out from buffer on each call rather than stored, so a copied Canvas points into its own
  // pixels.
  uint32_t* Region() { return buffer.data() + rowLength + kMargin; }
  uint32_t& At(int32_t x, int32_t row) { return Region()[static_cast<std::ptrdiff_t>(row) * rowLength + x]; }
};

// Odd and even widths, from a single pixel up, so that code taking several pixels at a time must
// also get its leftovers right.
const int32_t kWidths[] = {1, 2, 3, 4, 5, 7, 8, 13, 31, 64};

TEST(ScreenFilterKernels, InvertAndGreyMatchTheFormulasOnEveryWidth) {
  for (int32_t w : kWidths) {
    Canvas c(w, 5, static_cast<uint32_t>(w));
    const std::vector<uint32_t> before = c.buffer;
    Canvas inverted = c, grey = c;
    InvertPixels(inverted.Region(), c.rowLength, w, 5);
    GrayscalePixels(grey.Region(), c.rowLength, w, 5);
    // Walks the whole buffer, margins included; outside the region the expected value is the old
    // pixel.
    for (std::size_t i = 0; i < before.size(); ++i) {
      // Turns the index back into region coordinates. With w = 5, index 14 gives row 14 / 11 - 1 =
      // 0 and x 14 % 11 - 3 = 0; margin pixels come out negative or past the end.
      const int32_t row = static_cast<int32_t>(i) / c.rowLength - 1, x = static_cast<int32_t>(i) % c.rowLength - Canvas::kMargin;
      const bool inside = row >= 0 && row < 5 && x >= 0 && x < w;
      const uint32_t s = before[i];
      // The weights 1, 4 and 2 add up to 7, so white stays 255 and the result always fits a byte.
      const uint32_t g = (Channel(s, 0) + 4 * Channel(s, 1) + 2 * Channel(s, 2)) / 7;
      ASSERT_EQ(inverted.buffer[i], inside ? s ^ 0x00FFFFFFu : s) << w << " at " << i;
      ASSERT_EQ(grey.buffer[i], inside ? (s & 0xFF000000u) | g * 0x010101u : s) << w << " at " << i;
    }
  }
  // Every grey sum: all blue, green and red combinations that matter come from a full sweep.
  std::vector<uint32_t> sweep(256 * 256 * 8);
  // The low 16 bits run through every blue and green pair, for eight reds: 0, 37, 74 and so on,
  // the last being 259 & 0xFF = 3. The fixed alpha 0x5A must survive.
  for (uint32_t i = 0; i < sweep.size(); ++i) sweep[i] = (i & 0xFFFF) | ((i >> 16) * 37 & 0xFF) << 16 | 0x5A000000u;
  std::vector<uint32_t> out = sweep;
  GrayscalePixels(out.data(), static_cast<int32_t>(out.size()), static_cast<int32_t>(out.size()), 1);
  for (std::size_t i = 0; i < sweep.size(); ++i) {
    const uint32_t g = (Channel(sweep[i], 0) + 4 * Channel(sweep[i], 1) + 2 * Channel(sweep[i], 2)) / 7;
    ASSERT_EQ(out[i], 0x5A000000u | g * 0x010101u);
  }
}

TEST(ScreenFilterKernels, DarkenMatchesBothRoundingsForEveryValueAndLevel) {
  // Each channel value in every lane position, at every level from below 0 to above 255.
  std::vector<uint32_t> values(256 + 3);
  // 7 and 13 are odd, so multiplying by them modulo 256 only reorders the values and every lane
  // still sees all 256. The three extra entries repeat 0, 1 and 2 and make the length odd.
  for (uint32_t v = 0; v < values.size(); ++v) {
    const uint32_t c = v & 0xFF;
    values[v] = c | ((c * 7) & 0xFF) << 8 | ((255 - c) & 0xFF) << 16 | ((c * 13 + 5) & 0xFF) << 24;
  }
  for (bool mmx : {false, true}) {
    ScopedMmx scoped(mmx);
    for (int32_t level = -2; level <= 257; ++level) {
      std::vector<uint32_t> out = values;
      // A row length of 0 is accepted here because a single row never needs the step to the next.
      ASSERT_TRUE(DarkenPixels(out.data(), 0, static_cast<int32_t>(out.size()), 1, level));
      for (std::size_t i = 0; i < values.size(); ++i) {
        uint32_t want[4];
        for (int k = 0; k < 4; ++k) {
          const uint32_t c = Channel(values[i], k);
          // Below 1 the colours go to 0 but alpha stays; from 255 up nothing changes; in between
          // alpha is scaled like the colours. At level 128 a value of 255 becomes 32640 / 255 =
          // 128 plain, but 32640 >> 8 = 127 with MMX.
          if (level < 1)
            want[k] = k == 3 ? c : 0;
          else if (level >= 255)
            want[k] = c;
          else
            want[k] = mmx ? c * level >> 8 : c * level / 255;
        }
        ASSERT_EQ(out[i], Pack(want)) << "mmx " << mmx << " level " << level << " at " << i;
      }
    }
  }
  EXPECT_FALSE(DarkenPixels(nullptr, 4, 4, 4, 100));
}

// The direct box average, one window per pixel.
std::vector<uint32_t> ReferenceBlur(const std::vector<uint32_t>& src, int32_t w, int32_t h, int32_t r, bool vertical,
                                    bool mmx) {
  // Results go to a separate buffer, so an averaged pixel never feeds a later window.
  std::vector<uint32_t> out(src.size());
  for (int32_t i = 0; i < h; ++i)
    for (int32_t j = 0; j < w; ++j) {
      uint32_t sum[4] = {0, 0, 0, 0}, count = 0;
      for (int32_t d = -r; d <= r; ++d) {
        const int32_t ii = vertical ? i + d : i, jj = vertical ? j : j + d;
        // The window is cut at the region's edge and the divisor shrinks with it: at radius 1 an
        // edge pixel averages two values. The pixel itself is always inside, so count is never 0.
        if (ii < 0 || ii >= h || jj < 0 || jj >= w) continue;
        ++count;
        for (int k = 0; k < 4; ++k) sum[k] += Channel(src[static_cast<std::size_t>(ii) * w + jj], k);
      }
      uint32_t avg[4];
      // MMX multiplies by a truncated reciprocal instead of dividing. The sum is at most 255 x
      // count, so the product stays within 255 x 65536 and fits 32 bits.
      for (int k = 0; k < 4; ++k) avg[k] = mmx ? (sum[k] * (65536 / count)) >> 16 : sum[k] / count;
      out[static_cast<std::size_t>(i) * w + j] = Pack(avg);
    }
  return out;
}

TEST(ScreenFilterKernels, BlurMatchesTheDirectBoxAverage) {
  // effective is the radius the result must match: 200 and 130 are cut to 127. The regions of 260
  // and 300 exceed the full window of 255, while others are smaller than their window.
  const struct {
    int32_t w, h, radius, effective;
  } cases[] = {{13, 7, 1, 1}, {31, 17, 3, 3}, {5, 40, 7, 7}, {1, 9, 2, 2}, {300, 3, 127, 127}, {260, 4, 200, 127},
               {3, 260, 130, 127}};
  for (bool mmx : {false, true}) {
    ScopedMmx scoped(mmx);
    for (const auto& c : cases)
      for (bool vertical : {false, true}) {
        Canvas canvas(c.w, c.h, static_cast<uint32_t>(c.w * 7 + c.h));
        // ReferenceBlur expects rows without margins, so the region is copied out tightly packed.
        std::vector<uint32_t> region;
        for (int32_t i = 0; i < c.h; ++i)
          for (int32_t j = 0; j < c.w; ++j) region.push_back(canvas.At(j, i));
        const std::vector<uint32_t> before = canvas.buffer;
        const auto want = ReferenceBlur(region, c.w, c.h, c.effective, vertical, mmx);
        ASSERT_TRUE((vertical ? BlurVertical : BlurHorizontal)(canvas.Region(), canvas.rowLength, c.w, c.h, c.radius));
        std::size_t k = 0;
        for (int32_t i = 0; i < c.h; ++i)
          for (int32_t j = 0; j < c.w; ++j)
            ASSERT_EQ(canvas.At(j, i), want[k++])
                << "mmx " << mmx << " vertical " << vertical << " " << c.w << "x" << c.h << " r " << c.radius << " at " << j << "," << i;
        // Puts the old pixels back inside the region, so any difference left in the comparison
        // lies in the margins.
        for (int32_t i = 0; i < c.h; ++i)
          for (int32_t j = 0; j < c.w; ++j) canvas.At(j, i) = before[static_cast<std::size_t>(i + 1) * canvas.rowLength + Canvas::kMargin + j];
        EXPECT_EQ(canvas.buffer, before) << "written outside the region";
      }
  }
}

TEST(ScreenFilterKernels, MmxBlurMayBeOneLessThanThePlainAverage) {
  // Three pixels of 255 in a window of 3: plain 765 / 3 = 255, MMX (765 × 21845) >> 16 = 254.
  std::vector<uint32_t> row(3, 0xFFFFFFFFu);
  std::vector<uint32_t> plain = row, mmx = row;
  // Runs outside the ScopedMmx below, so the expected 255 needs plain rounding to be in force
  // here.
  ASSERT_TRUE(BlurHorizontal(plain.data(), 3, 3, 1, 1));
  {
    ScopedMmx scoped(true);
    ASSERT_TRUE(BlurHorizontal(mmx.data(), 3, 3, 1, 1));
  }
  EXPECT_EQ(plain[1], 0xFFFFFFFFu);
  EXPECT_EQ(mmx[1], 0xFEFEFEFEu);
  EXPECT_EQ(mmx[0], 0xFFFFFFFFu);  // a window of 2: 510 × 32768 >> 16 = 255
  // Radii below 1 are refused, which decides what ApplyFilter returns for a blur with a zero
  // radius.
  EXPECT_FALSE(BlurHorizontal(row.data(), 3, 3, 1, 0));
  EXPECT_FALSE(BlurVertical(row.data(), 3, 3, 1, -4));
  EXPECT_FALSE(BlurVertical(nullptr, 3, 3, 1, 2));
}

UDIB Surface(int32_t w, int32_t h, uint32_t seed) {
  UDIB s;
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
  // compile in a function that returns a UDIB.
  EXPECT_TRUE(s.Create(w, h, 0));
  const auto pixels = RandomPixels(static_cast<std::size_t>(w) * h, seed);
  std::copy(pixels.begin(), pixels.end(), s.GetPixels32());
  return s;
}

TEST(ApplyFilter, NamedCasesGiveTheirColours) {
  UDIB s;
  ASSERT_TRUE(s.Create(4, 2, 0xFFFFFFFFu));
  EXPECT_TRUE(s.ApplyFilter(kFilterReverse, 0, 0, 0, 0));
  EXPECT_EQ(At(s, 3, 1), 0xFF000000u);

  Set(s, 1, 0, 0x80FF0000u);  // pure red, 0, 0, 255 in blue, green, red
  EXPECT_TRUE(s.ApplyFilter(kFilterGrayscale, 0, 0, 0, 0));
  EXPECT_EQ(At(s, 1, 0), 0x80484848u);  // 510 / 7 = 72

  // Blue 100, green 127, red 128, alpha 255: halving rounds the alpha apart.
  const struct {
    int32_t level;
    bool mmx;
    uint32_t want;
  } darken[] = {{0, false, 0xFF000000u},  {0, true, 0xFF000000u},    {128, false, 0x80403F32u},
                {128, true, 0x7F403F32u}, {255, false, 0xFF807F64u}, {300, true, 0xFF807F64u}};
  for (const auto& d : darken) {
    ScopedMmx scoped(d.mmx);
    // The filter works in place, so each case needs its starting pixel again.
    Set(s, 0, 0, 0xFF807F64u);
    EXPECT_TRUE(s.ApplyFilter(kFilterBlackout, 0, 0, d.level, 0));
    EXPECT_EQ(At(s, 0, 0), d.want) << d.level << " mmx " << d.mmx;
  }
}

TEST(ApplyFilter, WorksOnlyInsideThePositionAndTheClip) {
  const struct {
    int32_t x, y;
    int32_t clipLeft, clipTop, clipRight, clipBottom;
    // Right and bottom are exclusive. For x = -50 the region spans -50 to -50 + 160 = 110, and the
    // clip then cuts the left side to 0.
    int32_t left, top, right, bottom;  // the rectangle expected to change
  } cases[] = {
      {0, 0, 10, 10, 110, 60, 10, 10, 110, 60},  // a clip of 100 x 50 at 10, 10
      {20, 30, 0, 0, 160, 90, 20, 30, 160, 90},
      {-50, -5, 0, 0, 160, 90, 0, 0, 110, 85},  // the region keeps the surface's size from x, y
      {150, 80, 10, 10, 155, 85, 150, 80, 155, 85},
  };
  for (const auto& c : cases) {
    UDIB s = Surface(160, 90, 11);
    UDIB before = s;
    s.SetClipRect(c.clipLeft, c.clipTop, c.clipRight, c.clipBottom);
    ASSERT_TRUE(s.ApplyFilter(kFilterReverse, c.x, c.y, 0, 0));
    for (int32_t y = 0; y < 90; ++y)
      for (int32_t x = 0; x < 160; ++x) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        ASSERT_EQ(At(s, x, y), At(before, x, y) ^ (inside ? 0x00FFFFFFu : 0)) << c.x << "," << c.y << " at " << x << "," << y;
      }
  }
  UDIB s = Surface(16, 8, 3);
  // With exclusive edges, a start at x = 12 or y = 8 leaves a width or height of 0, and the filter
  // reports false.
  s.SetClipRect(4, 4, 12, 8);
  EXPECT_FALSE(s.ApplyFilter(kFilterReverse, 12, 0, 0, 0));  // nothing left inside the clip
  EXPECT_FALSE(s.ApplyFilter(kFilterReverse, 0, 8, 0, 0));
}

TEST(ApplyFilter, BlurRunsBothPassesOnlyWithAHorizontalRadius) {
  UDIB s = Surface(40, 30, 5);
  const UDIB before = s;
  // Without a horizontal radius the vertical pass does not run either, despite its valid radius of
  // 5.
  EXPECT_FALSE(s.ApplyFilter(kFilterBlur, 0, 0, 0, 5));
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(At(s, x, y), At(before, x, y));

  // A false result therefore does not promise untouched pixels.
  EXPECT_FALSE(s.ApplyFilter(kFilterBlur, 0, 0, 2, 0));  // the horizontal pass ran, the vertical refused
  EXPECT_NE(At(s, 5, 5), At(before, 5, 5));

  // A radius of 1 at the region's left edge averages the pixel and its right neighbour.
  UDIB t;
  ASSERT_TRUE(t.Create(3, 1, 0));
  Set(t, 0, 0, 0x10203040u);
  Set(t, 1, 0, 0x30405061u);
  Set(t, 2, 0, 0);
  // With one row the vertical window holds just the pixel itself, so only the horizontal pass
  // shows. Blue is (0x40 + 0x61) / 2 = 161 / 2 = 80, or 0x50.
  ASSERT_TRUE(t.ApplyFilter(kFilterBlur, 0, 0, 1, 1));
  EXPECT_EQ(At(t, 0, 0), 0x20304050u);
}

// The filter's blur is the horizontal pass and then the vertical one over the whole region, also
// where the region is shorter than the vertical window or the radii pass their limit.
TEST(ApplyFilter, BlurIsTheHorizontalPassThenTheVerticalOne) {
  const struct {
    int32_t w, h, p1, p2;
  } cases[] = {{40, 30, 3, 5}, {13, 7, 2, 20}, {64, 200, 127, 130}, {5, 90, 1, 8}, {300, 2, 9, 1}, {1, 1, 4, 4}};
  for (bool mmx : {false, true}) {
    ScopedMmx scoped(mmx);
    for (const auto& c : cases) {
      // The six extra columns and four extra rows leave 2 pixels left of the clip, 4 right, 1
      // above and 3 below; those 3 rows come first in the buffer.
      UDIB s = Surface(c.w + 6, c.h + 4, static_cast<uint32_t>(c.w * 31 + c.h));
      s.SetClipRect(2, 1, 2 + c.w, 1 + c.h);
      // Copied before any filtering, so both surfaces start from the same pixels.
      UDIB want = s;
      // The region's bottom-left pixel in buffer order: rows are stored bottom-up.
      uint32_t* region = want.GetPixels32() + static_cast<std::ptrdiff_t>(3) * (c.w + 6) + 2;
      // The order matters: each pass truncates its averages, so swapping them could change the low
      // bits.
      ASSERT_TRUE(BlurHorizontal(region, c.w + 6, c.w, c.h, c.p1));
      ASSERT_TRUE(BlurVertical(region, c.w + 6, c.w, c.h, c.p2));
      ASSERT_TRUE(s.ApplyFilter(kFilterBlur, 0, 0, c.p1, c.p2));
      // Compares the whole surface, so a write outside the clip fails too.
      for (int32_t y = 0; y < c.h + 4; ++y)
        for (int32_t x = 0; x < c.w + 6; ++x)
          ASSERT_EQ(At(s, x, y), At(want, x, y)) << "mmx " << mmx << " " << c.w << "x" << c.h << " at " << x << "," << y;
    }
  }
}

TEST(ApplyFilter, RefusesWhatItCannotFilter) {
  UDIB s = Surface(8, 8, 1);
  EXPECT_FALSE(s.ApplyFilter(4, 0, 0, 1, 1));
  EXPECT_FALSE(s.ApplyFilter(-1, 0, 0, 1, 1));
  UDIB eight = testing_support::Make8Bit(4, 4, std::vector<uint8_t>(16, 7));
  // The parameters would suit a 32-bit surface, so the refusal comes from the 8-bit format.
  for (int32_t kind = 0; kind < 4; ++kind) EXPECT_FALSE(eight.ApplyFilter(kind, 0, 0, 100, 2)) << kind;
  UDIB empty;
  EXPECT_FALSE(empty.ApplyFilter(kFilterReverse, 0, 0, 0, 0));
}

}  // namespace
