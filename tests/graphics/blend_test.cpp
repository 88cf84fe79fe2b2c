// Every blend mode, both forms where there are two, on every kernel (plain, SSE2, AVX2): golden
// values from the formulas, then the whole (source, destination, alpha) range against the oracle.
#include "graphics/blend.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "blend_reference.h"
#include "graphics/dib.h"
#include "platform/processor/forced/forced_processor.h"
#include "support/graphics_fixtures.h"

namespace {

using blend_reference::Op;
using testing_support::ScopedMmx;

// Drives the row blenders and UDIB::Blt over chosen, exhaustive and random pixels and compares
// each result with blend_reference::Pixel. An OpInfo ties an oracle formula to the mode number and
// MMX setting that should produce it. ScopedMmx and ScopedLevel choose the form and the kernel, so
// both must be alive while the blender runs. Expected pixels are worked out once per input, and
// each kernel then starts from a fresh copy of the same destination.
struct OpInfo {
  Op op;
  int mode;
  bool mmx;
  const char* name;
};

// GoldenValues refers to these entries by index, so a new one belongs at the end. Modes 2 and 5
// appear twice, told apart by the mmx flag alone.
const OpInfo kOps[] = {
    {Op::kAlpha, 2, false, "Alpha"},          {Op::kAlphaMmx, 2, true, "AlphaMmx"},
    {Op::kAdd, 3, false, "Add"},              {Op::kGrey, 4, false, "Grey"},
    {Op::kScreen, 5, false, "Screen"},        {Op::kScreenMmx, 5, true, "ScreenMmx"},
    {Op::kSoftLight, 6, false, "SoftLight"},  {Op::kLinearLight, 7, false, "LinearLight"},
    {Op::kMultiply, 8, false, "Multiply"},    {Op::kDarken, 9, false, "Darken"},
    {Op::kBurn, 10, false, "Burn"},           {Op::kSaturate, 11, false, "Saturate"},
    {Op::kTint, 12, false, "Tint"},          {Op::kCopyColour, 1, false, "CopyColour"},
};

// The row blender of a mode; mode 1 is the colour copy that Blt does itself.
void RunRowBlender(const OpInfo& info, int32_t rows, int32_t srcLen, uint32_t* dst, int32_t dstLen,
         const uint32_t* src, int32_t width, int opacity, uint32_t tint) {
  // info.mmx is not passed on: the caller has to hold a matching ScopedMmx, or the plain and MMX
  // entries of a mode would run the same code. The colour copy drops opacity and tint, just as the
  // oracle returns before using either.
  if (info.mode == kBlendCopyColour) {
    CopyColourRows(rows, srcLen, dst, dstLen, src, width);
  } else {
    BlendRows(info.mode, rows, srcLen, dst, dstLen, src, width, opacity, tint);
  }
}

void PrintTo(const OpInfo& info, std::ostream* os) { *os << info.name; }

enum class Level { kPlain, kSse2, kAvx2 };

// Forces the processor features that select one kernel; AVX2 only where the machine has it.
class ScopedLevel {
 public:
  // AVX2 is a separate flag on top of the SSE2 feature set. Passing false for the other two levels
  // keeps a machine that has AVX2 from running its kernel in their place.
  explicit ScopedLevel(Level level)
      : forced_(level == Level::kPlain ? platform::ScopedForcedCpuFeatures::None()
                                       : platform::ScopedForcedCpuFeatures::Sse2(),
                level == Level::kAvx2) {}

 private:
  platform::ScopedForcedCpuFeatures forced_;
};

std::vector<Level> Levels() {
  std::vector<Level> levels{Level::kPlain, Level::kSse2};
  if (platform::CpuHasAvx2()) levels.push_back(Level::kAvx2);
  return levels;
}

// Nothing is masked, so each argument must lie in 0 to 255; a larger one would spill into the next
// channel.
uint32_t Pack(int b, int g, int r, int a) {
  return static_cast<uint32_t>(b) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r) << 16 |
         static_cast<uint32_t>(a) << 24;
}

uint32_t RunOne(const OpInfo& info, Level level, uint32_t s, uint32_t d, int opacity, uint32_t tint) {
  ScopedLevel forced(level);
  ScopedMmx mmx(info.mmx);
  // Eight copies, so that the vector kernels see the pixel in a full step as well as in a tail.
  std::vector<uint32_t> src(9, s), dst(9, d);
  RunRowBlender(info, 1, 9, dst.data(), 9, src.data(), 9, opacity, tint);
  // A vector step and a tail that disagree fail here, so the single pixel returned stands for all
  // nine.
  for (uint32_t v : dst) EXPECT_EQ(v, dst[0]);
  return dst[0];
}

TEST(Blend, GoldenValues) {
  struct Case {
    int op;  // index into kOps
    uint32_t s, d;
    int opacity;
    uint32_t tint;
    uint32_t want;
    const char* what;
  } cases[] = {
      {0, 0xFFFFFFFF, 0x40000000, 255, 0, 0x40FFFFFF, "opaque source replaces the colour"},
      {1, 0xFFFFFFFF, 0xFF000000, 255, 0, 0xFFFDFDFD, "MMX white over black is 253"},
      {0, 0x80FF0000, 0x00000000, 255, 0, 0x007F0000, "plain keeps the destination alpha"},
      {1, 0xFF000000, 0x00000000, 255, 0, 0xFD000000, "MMX alpha over alpha 0 is (sA a) >> 8"},
      {1, 0x00FFFFFF, 0x12345678, 255, 0, 0x12345678, "MMX skips a = 0"},
      {2, 0xFF000000, 0x80102030, 255, 0, 0x80102030, "add: black leaves the destination"},
      {2, 0x00FFFFFF, 0x80102030, 255, 0, 0x80FFFFFF, "add: white with alpha 0 whitens"},
      {2, 0x00FFFFFF, 0x80102030, 254, 0, 0x80102030, "add: below 255 alpha 0 is skipped"},
      {2, 0xFFFFFFFF, 0x80010203, 255, 0, 0x80FFFFFF, "add: opaque white adds 254"},
      {2, 0xFFFFFFFF, 0x80000000, 255, 0, 0x80FEFEFE, "add: 254 exactly"},
      {6, Pack(128, 128, 128, 255), Pack(1, 77, 250, 9), 255, 0, Pack(1, 77, 250, 9),
       "soft light 128 is neutral"},
      {6, Pack(255, 255, 255, 255), Pack(64, 64, 64, 0), 255, 0, Pack(127, 127, 127, 0),
       "soft light 255 over 64"},
      {9, 0xFF00FF00, 0x7F405060, 255, 0, 0x7F000000, "darken: opaque blackens"},
      {9, 0x80FFFFFF, 0x00010203, 255, 0, 0x00000101, "darken: d - ceil(d a / 256)"},
      {10, Pack(100, 100, 100, 255), Pack(100, 100, 100, 255), 255, 0, Pack(0, 0, 0, 255),
       "burn: sum below 255"},
      {12, 0xFFFFFFFF, 0x00000000, 255, 0x80FFFFFF, 0x007E7E7E, "tint: a 127, v 254"},
      {3, Pack(7, 0, 0, 255), Pack(9, 9, 9, 3), 255, 0, Pack(1, 1, 1, 3), "grey: (B+4G+2R)/7"},
      {7, Pack(200, 10, 128, 255), Pack(100, 100, 0, 1), 255, 0, Pack(245, 0, 1, 1),
       "linear light clamps"},
      {11, Pack(200, 10, 0, 255), Pack(100, 100, 0, 1), 255, 0, Pack(255, 110, 0, 1),
       "saturating add"},
  };
  // The kernels and the oracle are both held to the same constants, so an error they share still
  // shows. In the tint case a = 255 * 128 >> 8 = 127 and v = 255 * 255 >> 8 = 254, so black moves
  // to 127 * 254 >> 8 = 126, which is 0x7E.
  for (const Case& c : cases) {
    for (Level level : Levels()) {
      EXPECT_EQ(RunOne(kOps[c.op], level, c.s, c.d, c.opacity, c.tint), c.want)
          << c.what << " (level " << static_cast<int>(level) << ")";
      EXPECT_EQ(blend_reference::Pixel(kOps[c.op].op, c.s, c.d, c.opacity, c.tint), c.want) << c.what;
    }
  }
}

TEST(Blend, SoftLightCurveMatchesItsDefinition) {
  EXPECT_EQ(SoftLightCurve(255, 64), static_cast<int>(255 * std::pow(64 / 255.0, 128 / 255.0)));
  // Steps of 17 run from 0 to exactly 255, so both ends of the destination range are met for each
  // source value.
  for (int s = 0; s < 256; ++s)
    for (int d = 0; d < 256; d += 17) ASSERT_EQ(SoftLightCurve(s, d), blend_reference::SoftLight(s, d));
  EXPECT_EQ(SoftLightCurve(0, 255), 255);
  EXPECT_EQ(SoftLightCurve(255, 0), 0);
}

class BlendRange : public testing::TestWithParam<OpInfo> {};

// All 256 × 256 (source, destination) channel pairs, each under every source alpha, over a spread
// of destination alphas, at a few opacities, on every kernel.
TEST_P(BlendRange, EveryByteTripleMatchesTheOracle) {
  const OpInfo info = GetParam();
  ScopedMmx mmx(info.mmx);
  // 255 takes the source alpha unscaled and 128 halves it. With 1 the scaled alpha is 0 even for
  // sA 255, since 255 * 1 >> 8 = 0, so every mode but the colour copy has to leave the row as it
  // was.
  const int opacities[] = {255, 128, 1};
  const uint32_t tints[] = {0xFFFFFFFF, 0x80C0FF40};
  const int width = 65536;
  std::vector<uint32_t> src(width), dst0(width), want(width), got(width);
  const std::vector<Level> levels = Levels();
  for (uint32_t tint : tints) {
    // Only the tint formula reads the tint, so a second pass of the other modes would repeat the
    // first.
    if (info.op != Op::kTint && tint != tints[0]) continue;
    for (int opacity : opacities) {
      // Rows 256 and 257 repeat source alphas 255 and 128 over an opaque destination (the frame),
      // which the vector kernels treat apart.
      for (int row = 0; row < 258; ++row) {
        const int sA = row < 256 ? row : row == 256 ? 255 : 128;
        for (int i = 0; i < width; ++i) {
          // The index holds the pair: i = 0x1234 is s 0x12 over d 0x34. Blue gets the pair as it
          // is, green gets it with the roles swapped, and red gets a mix, so a kernel that
          // confuses channels is caught.
          const int s = i >> 8, d = i & 255;
          src[i] = Pack(s, d, (s * 7 + d) & 255, sA);
          dst0[i] = Pack(d, s, (d * 3 + s) & 255, row < 256 ? (i * 13 + sA) & 255 : 255);
          want[i] = blend_reference::Pixel(info.op, src[i], dst0[i], opacity, tint);
        }
        for (Level level : levels) {
          ScopedLevel forced(level);
          // The blenders write in place, so each kernel needs the untouched destination back.
          got = dst0;
          RunRowBlender(info, 1, width, got.data(), width, src.data(), width, opacity, tint);
          // Comparing whole rows first keeps the per-pixel assertions for a row that is already
          // known to differ.
          if (got != want) {
            for (int i = 0; i < width; ++i)
              ASSERT_EQ(got[i], want[i]) << info.name << " level " << static_cast<int>(level)
                                         << " opacity " << opacity << " sA " << sA << std::hex
                                         << " s " << src[i] << " d " << dst0[i];
          }
        }
      }
    }
  }
}

// Random rows of every short width, with strides, so that every tail length and both shortcuts
// (all transparent, all opaque) of the vector steps are taken.
TEST_P(BlendRange, RandomRowsWithTailsMatchTheOracle) {
  const OpInfo info = GetParam();
  ScopedMmx mmx(info.mmx);
  std::mt19937 rng(1234);
  const std::vector<Level> levels = Levels();
  for (int width = 1; width <= 40; ++width) {
    for (int trial = 0; trial < 20; ++trial) {
      // The two strides differ from the width and from each other, so using the wrong one shifts
      // the second row. The padding is copied into want as well, so a write past the width fails
      // the comparison.
      const int rows = 3, srcLen = width + 3, dstLen = width + 5;
      std::vector<uint32_t> src(rows * srcLen), dst0(rows * dstLen);
      const int style = trial % 4;  // 0 random, 1 all alpha 0, 2 all alpha 255, 3 mixed 0/255
      for (uint32_t& p : src) {
        p = rng();
        if (style == 1) p &= 0x00FFFFFF;
        if (style == 2) p |= 0xFF000000;
        if (style == 3) p = (rng() & 1) ? (p | 0xFF000000) : (p & 0x00FFFFFF);
      }
      // Every third trial draws onto an opaque destination, as onto the frame.
      for (uint32_t& p : dst0) p = trial % 3 == 0 ? (rng() | 0xFF000000u) : rng();
      // Periods 4, 3 and 5 for style, opaque destination and full opacity do not line up: trials
      // 0, 5, 10 and 15 give each alpha style once at opacity 255.
      const int opacity = trial % 5 == 0 ? 255 : static_cast<int>(rng() % 256);
      const uint32_t tint = rng() | 1;
      std::vector<uint32_t> want = dst0;
      for (int r = 0; r < rows; ++r)
        for (int x = 0; x < width; ++x)
          want[r * dstLen + x] =
              blend_reference::Pixel(info.op, src[r * srcLen + x], dst0[r * dstLen + x], opacity, tint);
      for (Level level : levels) {
        ScopedLevel forced(level);
        std::vector<uint32_t> got = dst0;
        RunRowBlender(info, rows, srcLen, got.data(), dstLen, src.data(), width, opacity, tint);
        ASSERT_EQ(got, want) << info.name << " level " << static_cast<int>(level) << " width "
                             << width << " trial " << trial;
      }
    }
  }
}

// The generator turns the entry's name into the test name, so names in kOps must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Modes, BlendRange, testing::ValuesIn(kOps),
                         [](const testing::TestParamInfo<OpInfo>& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// Whole blits of random surfaces at random places, opacities and clip rectangles, on every
// kernel, against the oracle applied pixel by pixel where source and clip overlap.
TEST(Blend, RandomBlitsMatchTheOracle) {
  std::mt19937 rng(99);
  const std::vector<Level> levels = Levels();
  for (int trial = 0; trial < 300; ++trial) {
    const OpInfo& info = kOps[rng() % (sizeof(kOps) / sizeof(kOps[0]))];
    ScopedMmx mmx(info.mmx);
    const int sw = 1 + rng() % 40, sh = 1 + rng() % 20, dw = 1 + rng() % 50, dh = 1 + rng() % 30;
    UDIB src, dst0;
    ASSERT_TRUE(src.Create(sw, sh, 0));
    ASSERT_TRUE(dst0.Create(dw, dh, 0));
    for (int i = 0; i < sw * sh; ++i) {
      const uint32_t r = rng();
      const int kind = rng() % 3;
      src.GetPixels32()[i] = kind == 0 ? (r & 0x00FFFFFF) : kind == 1 ? (r | 0xFF000000) : r;
    }
    for (int i = 0; i < dw * dh; ++i) dst0.GetPixels32()[i] = rng();
    // Opacity stays within 1 to 255. The oracle's colour copy ignores opacity, so a 0 here would
    // ask for a drawn picture.
    src.opacity = static_cast<uint8_t>(trial % 4 == 0 ? 255 : 1 + rng() % 255);
    // The cell starts inside the source but may reach past its edge; cw and ch below cut it. With
    // sw 10, cellX 7 and cellWidth 6, three columns are left.
    src.cellX = static_cast<int32_t>(rng() % sw);
    src.cellY = static_cast<int32_t>(rng() % sh);
    src.cellWidth = static_cast<int32_t>(1 + rng() % sw);
    src.cellHeight = static_cast<int32_t>(1 + rng() % sh);
    // The right and bottom values may fall before the left and top or beyond the surface. The
    // expectation reads the clip fields back afterwards, so it follows what SetClipRect stored.
    dst0.SetClipRect(static_cast<int32_t>(rng() % dw), static_cast<int32_t>(rng() % dh),
                     static_cast<int32_t>(rng() % (dw + 5)), static_cast<int32_t>(rng() % (dh + 5)));
    // x runs from -20 to dw - 1 and y from -15 to dh - 1, so pictures hang over each edge and some
    // miss altogether.
    const int x = static_cast<int>(rng() % (dw + 20)) - 20, y = static_cast<int>(rng() % (dh + 15)) - 15;
    const uint32_t tint = rng() | 0x01000000;
    // Where each destination pixel's source is, top-down.
    const int cw = std::min(src.cellWidth, sw - src.cellX), ch = std::min(src.cellHeight, sh - src.cellY);
    std::vector<uint32_t> want(dst0.GetPixels32(), dst0.GetPixels32() + dw * dh);
    for (int ty = 0; ty < dh; ++ty)
      for (int tx = 0; tx < dw; ++tx) {
        const int u = tx - x, v = ty - y;
        if (u < 0 || v < 0 || u >= cw || v >= ch) continue;
        if (tx < dst0.clipLeft || tx >= dst0.clipRight || ty < dst0.clipTop || ty >= dst0.clipBottom) continue;
        const uint32_t s = testing_support::At(src, src.cellX + u, src.cellY + v);
        // Rows are stored bottom-up while ty counts from the top: with dh 30, ty 0 is stored row
        // 29.
        uint32_t& d = want[(dh - 1 - ty) * dw + tx];
        d = blend_reference::Pixel(info.op, s, d, src.opacity, tint);
      }
    for (Level level : levels) {
      ScopedLevel forced(level);
      UDIB dst(dst0);
      // The clip is assigned field by field so that dst has the one the expectation used, whatever
      // the copy does with it.
      dst.clipLeft = dst0.clipLeft;
      dst.clipTop = dst0.clipTop;
      dst.clipRight = dst0.clipRight;
      dst.clipBottom = dst0.clipBottom;
      // The result is not checked, because a random place may leave nothing to draw. The
      // comparison covers the whole surface, so pixels outside the clip must also be unchanged.
      dst.Blt(info.mode, x, y, src, nullptr, tint);
      ASSERT_EQ(std::vector<uint32_t>(dst.GetPixels32(), dst.GetPixels32() + dw * dh), want)
          << info.name << " trial " << trial << " level " << static_cast<int>(level);
    }
  }
}

}  // namespace
