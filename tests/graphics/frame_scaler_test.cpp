// The frame scaler: its step tables against the position formula, both bilinear kernels against
// a plain per-pixel reference over random pictures of many shapes, and the kernel choice.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "graphics/frame_scaler.h"
#include "platform/processor/forced/forced_processor.h"

namespace {

// weight is the share, out of 256, of the pixel after index; the pixel at index gets the rest.
// Both pixels are read whatever the weight is, so index + 1 must exist in the source.
struct Tap {
  int32_t index;
  uint32_t weight;
};

// Position i of n over a source of length L: i × (L − 1) / (n − 1), an exact landing past the
// first entry kept on the pixel before with weight 256.
Tap Position(int32_t i, int32_t n, int32_t length) {
  const int64_t num = static_cast<int64_t>(i) * (length - 1);
  const int64_t q = num / (n - 1), rem = num % (n - 1);
  // For n = 3 over length 1000, i = 1 gives 999 / 2, which is index 499 with weight 128, and i = 2
  // lands on 999, kept as index 998 with weight 256. Without this step the last entry would need
  // pixel 1000, outside the source. Both n and length must be at least 2.
  if (rem == 0 && i > 0) return {static_cast<int32_t>(q - 1), 256};
  return {static_cast<int32_t>(q), static_cast<uint32_t>(rem * 256 / (n - 1))};
}

// Blends across two source rows first, cuts both results to whole numbers, then blends those two
// vertically. The order and the separate shifts are part of the expected result: 255 and 0 at
// weight 128 give 127, and the lost half does not reach the second blend.
std::vector<uint32_t> Reference(const std::vector<uint32_t>& src, int32_t sw, int32_t sh, int32_t ow, int32_t oh) {
  std::vector<uint32_t> out(static_cast<std::size_t>(ow) * oh);
  for (int32_t y = 0; y < oh; ++y) {
    const Tap ry = Position(y, oh, sh);
    for (int32_t x = 0; x < ow; ++x) {
      const Tap cx = Position(x, ow, sw);
      auto px = [&](int32_t row, int32_t col) { return src[static_cast<std::size_t>(row) * sw + col]; };
      uint32_t v = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        auto ch = [&](uint32_t p) { return (p >> shift) & 0xFF; };
        const uint32_t top = ((256 - cx.weight) * ch(px(ry.index, cx.index)) + cx.weight * ch(px(ry.index, cx.index + 1))) >> 8;
        const uint32_t bottom =
            ((256 - cx.weight) * ch(px(ry.index + 1, cx.index)) + cx.weight * ch(px(ry.index + 1, cx.index + 1))) >> 8;
        // The two weights add up to 256, so a channel peaks at 255 * 256 >> 8 = 255 and cannot
        // spill into the next channel's bits.
        v |= ((top * (256 - ry.weight) + bottom * ry.weight) >> 8) << shift;
      }
      out[static_cast<std::size_t>(y) * ow + x] = v;
    }
  }
  return out;
}

BitmapInfoHeader Header(int32_t w, int32_t h, uint16_t bits = 32) {
  BitmapInfoHeader hd;
  hd.biSize = 40;
  hd.biWidth = w;
  hd.biHeight = h;
  hd.biPlanes = 1;
  hd.biBitCount = bits;
  return hd;
}

std::vector<uint32_t> RandomPicture(int32_t w, int32_t h, uint32_t seed) {
  // A fixed seed gives the same picture on each run, so a mismatch can be repeated. Alpha is
  // random too and is compared like the colours.
  std::mt19937 rng(seed);
  std::vector<uint32_t> p(static_cast<std::size_t>(w) * h);
  for (auto& v : p) v = rng();
  return p;
}

const uint8_t* Bytes(const std::vector<uint32_t>& v) { return reinterpret_cast<const uint8_t*>(v.data()); }

TEST(BiLinearTable, EntriesFollowThePositionFormula) {
  BiLinearTable t;
  ASSERT_TRUE(BuildBiLinearTable(t, 1280, 640, 0, 4));
  EXPECT_EQ(t[0].offset, 0u);
  EXPECT_EQ(t[0].weight, 0u);
  // 1279 * 639 / 1279 lands exactly on pixel 639, so the entry is pixel 638 with weight 256. The
  // weight is stored twice, in the low and the high 16 bits.
  EXPECT_EQ(t[1279].offset, 638u * 4);
  EXPECT_EQ(t[1279].weight, 256u | 256u << 16);

  const struct {
    int32_t n, length;
  } shapes[] = {{1280, 640}, {1080, 600}, {1366, 800}, {2, 2}, {3, 1000}, {600, 1080}, {17, 5}, {640, 640}};
  for (const auto& s : shapes) {
    // The start of 1000 and the step of 12 bytes per source pixel must both show up in the
    // offsets: index 3 becomes 1036.
    ASSERT_TRUE(BuildBiLinearTable(t, s.n, s.length, 1000, 12));
    ASSERT_EQ(t.size(), static_cast<std::size_t>(s.n));
    for (int32_t i = 0; i < s.n; ++i) {
      const Tap want = Position(i, s.n, s.length);
      ASSERT_EQ(t[static_cast<std::size_t>(i)].offset, 1000u + 12u * static_cast<uint32_t>(want.index))
          << s.n << " over " << s.length << " entry " << i;
      ASSERT_EQ(t[static_cast<std::size_t>(i)].weight, want.weight | want.weight << 16);
      ASSERT_LE(want.index + 1, s.length - 1);  // never a pixel beyond the source
    }
  }
  // One output position would make the formula divide by n - 1 = 0, and a single source pixel has
  // no neighbour to blend with. The table held 640 entries from the last shape, so the empty check
  // shows that a refusal clears it.
  EXPECT_FALSE(BuildBiLinearTable(t, 1, 640, 0, 4));
  EXPECT_FALSE(BuildBiLinearTable(t, 640, 1, 0, 4));
  EXPECT_TRUE(t.empty());
}

struct Shape {
  int32_t sw, sh, ow, oh;
};

class BiLinearKernels : public ::testing::TestWithParam<Shape> {};

TEST_P(BiLinearKernels, MatchThePlainFormulaBitForBit) {
  const Shape s = GetParam();
  const auto src = RandomPicture(s.sw, s.sh, static_cast<uint32_t>(s.sw * 131 + s.oh));
  const auto want = Reference(src, s.sw, s.sh, s.ow, s.oh);
  BiLinearMMX mmx;
  BiLinearSSE2 sse2;
  // The SSE2 kernel runs AVX2 rows where the processor has them, so it runs once without.
  struct Run {
    BiLinear* kernel;
    bool avx2;
    const char* name;
  };
  std::vector<Run> runs{{&mmx, false, "mmx"}, {&sse2, false, "sse2"}};
  if (platform::CpuHasAvx2()) runs.push_back({&sse2, true, "sse2 with avx2 rows"});
  for (const Run& run : runs) {
    const platform::ScopedForcedCpuFeatures forced(platform::ScopedForcedCpuFeatures::Sse2(), run.avx2);
    // One pixel more in front, so that the rows start at every alignment across the shapes.
    std::vector<uint32_t> out(want.size() + 2, 0xDEADBEEF);
    // Success returns the pointer passed in. Starting at out + 1 leaves one marker pixel on each
    // side of the picture.
    ASSERT_EQ(run.kernel->Stretch(out.data() + 1, s.ow, s.oh, Bytes(src), Header(s.sw, s.sh)), out.data() + 1);
    for (std::size_t i = 0; i < want.size(); ++i)
      ASSERT_EQ(out[i + 1], want[i]) << run.name << " pixel " << i % s.ow << "," << i / s.ow;
    EXPECT_EQ(out.front(), 0xDEADBEEFu);  // nothing written outside the picture
    EXPECT_EQ(out.back(), 0xDEADBEEFu);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BiLinearKernels,
                         ::testing::Values(Shape{800, 600, 1440, 1080}, Shape{640, 480, 1280, 960},
                                           Shape{800, 600, 1366, 768}, Shape{7, 5, 13, 11},
                                           Shape{8, 4, 12, 3 + 1}, Shape{37, 29, 16, 12},
                                           Shape{2, 2, 64, 64}, Shape{300, 200, 2, 2},
                                           Shape{16, 16, 16, 16}, Shape{5, 300, 9, 17},
                                           // made smaller, and widths of 4 but not 8 pixels
                                           Shape{1280, 720, 800, 600}, Shape{64, 40, 20, 12},
                                           Shape{4, 4, 4, 9}, Shape{12, 6, 36, 5}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           const Shape& s = info.param;
                           return std::to_string(s.sw) + "x" + std::to_string(s.sh) + "_to_" + std::to_string(s.ow) +
                                  "x" + std::to_string(s.oh);
                         });

TEST(BiLinearKernels, OwnSizeReproducesThePicture) {
  const auto src = RandomPicture(24, 10, 7);
  for (ScalerKernel k : {ScalerKernel::kMmx, ScalerKernel::kSse2}) {
    CFrameScaler scaler;
    scaler.Select(k);
    // Scale takes the height before the width, Header the width before the height. At equal sizes
    // each tap after the first is pixel i - 1 with weight 256, which yields pixel i unchanged.
    const uint32_t* out = scaler.Scale(10, 24, Bytes(src), Header(24, 10));
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(std::equal(src.begin(), src.end(), out));
  }
}

TEST(FrameScaler, RebuildsItsRowsForAnotherSourceBuffer) {
  CFrameScaler scaler;
  scaler.Select(ScalerKernel::kSse2);
  const auto a = RandomPicture(40, 30, 1), b = RandomPicture(40, 30, 2);
  // Both vectors stay alive, so the addresses differ while the sizes stay the same. Going back to
  // a would expose rows still left from b.
  for (const auto* src : {&a, &b, &a}) {
    const uint32_t* out = scaler.Scale(45, 64, Bytes(*src), Header(40, 30));
    ASSERT_NE(out, nullptr);
    const auto want = Reference(*src, 40, 30, 64, 45);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), out));
  }
  // A smaller picture afterwards still scales from its own tables.
  const auto c = RandomPicture(12, 8, 3);
  const uint32_t* out = scaler.Scale(9, 20, Bytes(c), Header(12, 8));
  ASSERT_NE(out, nullptr);
  const auto want = Reference(c, 12, 8, 20, 9);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), out));
}

TEST(FrameScaler, GivesNothingForThePlainKernelAndForPicturesItCannotScale) {
  const auto src = RandomPicture(8, 8, 5);
  CFrameScaler scaler;
  EXPECT_EQ(scaler.Selected(), ScalerKernel::kPlain);
  EXPECT_EQ(scaler.Scale(16, 16, Bytes(src), Header(8, 8)), nullptr);
  scaler.Select(ScalerKernel::kSse2);
  // The call that gave null under the plain kernel now succeeds, so each null below comes from the
  // one argument changed in it.
  EXPECT_NE(scaler.Scale(16, 16, Bytes(src), Header(8, 8)), nullptr);
  EXPECT_EQ(scaler.Scale(16, 16, Bytes(src), Header(8, 8, 24)), nullptr);
  EXPECT_EQ(scaler.Scale(16, 1, Bytes(src), Header(8, 8)), nullptr);
  EXPECT_EQ(scaler.Scale(1, 16, Bytes(src), Header(8, 8)), nullptr);
  EXPECT_EQ(scaler.Scale(16, 16, Bytes(src), Header(1, 8)), nullptr);
  EXPECT_EQ(scaler.Scale(16, 16, Bytes(src), Header(8, -8)), nullptr);
  EXPECT_EQ(scaler.Scale(16, 16, nullptr, Header(8, 8)), nullptr);
}

TEST(FrameScaler, KernelFollowsTheProcessorAndTheSystem) {
  using F = platform::CpuFeatures;
  // The braces fill CpuFeatures in member order, so reordering its members would change what these
  // rows mean without a compile error.
  const struct {
    F features;
    ScalerKernel want;
  } cases[] = {
      {F{}, ScalerKernel::kPlain},
      {F{true, true, true, false, false, false, true, true}, ScalerKernel::kSse2},
      {F{true, true, true, true, true, true, true, false}, ScalerKernel::kMmx},  // SSE2 probe failed
      {F{false, true, true, false, false, false, true, false}, ScalerKernel::kPlain},
      {F{false, true, false, true, true, true, true, true}, ScalerKernel::kPlain},  // no SSE2 bit
      {F{true, false, false, false, false, false, false, false}, ScalerKernel::kMmx},
  };
  for (const auto& c : cases) {
    // The forced features last until the end of this iteration, so detection has to run inside it.
    platform::ScopedForcedCpuFeatures forced(c.features, false);
    EXPECT_EQ(ChooseScalerKernel(DetectCpuFeatures()), c.want);
  }
}

}  // namespace
