// The transition operations: the byte-wise blends of both classes against their formulas over
// whole value ranges and odd sizes (with and without AVX2), the per-pixel operations against
// direct references, and the named cases of each transition.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "graphics/effect.h"
#include "platform/processor/forced/forced_processor.h"

namespace {

using Buffer = std::vector<uint32_t>;

// Fixed seeds keep the pictures the same from run to run, so a reported index can be looked at
// again.
Buffer Random(std::size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Buffer b(n);
  for (auto& p : b) p = rng();
  return b;
}

int32_t Ch(uint32_t p, int k) { return static_cast<int32_t>((p >> (8 * k)) & 0xFF); }

// Applies a byte formula to every byte of up to three pixels.
template <class F>
uint32_t PerByte(uint32_t f, uint32_t t, uint32_t r, F formula, int bytes = 4) {
  // With bytes = 3 the top byte is copied from f unchanged, and callers then replace it with the
  // alpha they expect. Results are cut to eight bits, so a formula that overflows wraps.
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) {
    const int32_t b = k < bytes ? formula(Ch(f, k), Ch(t, k), Ch(r, k)) : Ch(f, k);
    v |= static_cast<uint32_t>(static_cast<uint8_t>(b)) << (8 * k);
  }
  return v;
}

// Every (from, to) byte pair in every byte position: pixel i has from bytes i & 255 (rotated per
// position) and to bytes i >> 8.
struct Pairs {
  static constexpr int32_t kW = 256, kH = 256;
  Buffer from, to, rule;
  // The rule picture is random, not exhaustive: pairs of from and to are covered fully, the third
  // byte only by chance.
  Pairs() : from(kW * kH), to(kW * kH), rule(Random(kW * kH, 99)) {
    for (uint32_t i = 0; i < from.size(); ++i) {
      const uint32_t lo = i & 255, hi = i >> 8;
      from[i] = lo | ((lo + 85) & 255) << 8 | ((lo + 170) & 255) << 16 | (255 - lo) << 24;
      // Multiplying by 3 still visits all 256 values modulo 256, as 3 is odd, so the second byte
      // gets every to value as the others do.
      to[i] = hi | ((hi * 3) & 255) << 8 | (255 - hi) << 16 | ((hi + 1) & 255) << 24;
    }
  }
};

// One blend under test: run calls it through the base class and hands over all three pictures,
// ignoring those it doesn't use, and formula gives the expected result for a single byte.
struct ByteCase {
  const char* name;
  int classes;  // 1 the plain class, 2 the MMX class, 3 both
  std::function<bool(CEffect&, uint32_t*, const Buffer&, const Buffer&, const Buffer&, int32_t)> run;
  std::function<int32_t(int32_t f, int32_t t, int32_t r, int32_t a)> formula;
};

// The two classes share a formula except in CrossFade and SoftRuleWipe, which therefore have two
// entries each. In the soft wipe a byte starts to change once 2a passes its rule value: with r =
// 100 and a = 80 the weight is 60, and the cap is 256 in the plain form but 255 in the MMX one.
const std::vector<ByteCase>& ByteCases() {
  static const std::vector<ByteCase> cases = {
      {"Fade", 3, [](CEffect& e, uint32_t* o, const Buffer& f, const Buffer&, const Buffer&, int32_t a) { return e.Fade(o, f.data(), a); },
       [](int32_t f, int32_t, int32_t, int32_t a) { return (a * f) >> 8; }},
      {"CrossFade", 1, [](CEffect& e, uint32_t* o, const Buffer& f, const Buffer& t, const Buffer&, int32_t a) { return e.CrossFade(o, f.data(), t.data(), a); },
       [](int32_t f, int32_t t, int32_t, int32_t a) { return a == 0 ? f : a >= 255 ? t : f + ((a * (t - f)) >> 8); }},
      {"CrossFadeMMX", 2, [](CEffect& e, uint32_t* o, const Buffer& f, const Buffer& t, const Buffer&, int32_t a) { return e.CrossFade(o, f.data(), t.data(), a); },
       [](int32_t f, int32_t t, int32_t, int32_t a) { return (f * (256 - a) + t * a) >> 8; }},
      {"AddFade", 3, [](CEffect& e, uint32_t* o, const Buffer& f, const Buffer& t, const Buffer&, int32_t a) { return e.AddFade(o, f.data(), t.data(), a); },
       [](int32_t f, int32_t t, int32_t, int32_t a) { return f + ((a * (std::min(f + t, 255) - f)) >> 8); }},
      {"SubtractFade", 3, [](CEffect& e, uint32_t* o, const Buffer& f, const Buffer& t, const Buffer&, int32_t a) { return e.SubtractFade(o, f.data(), t.data(), a); },
       [](int32_t f, int32_t t, int32_t, int32_t a) { return f + ((a * (std::max(f - t, 0) - f)) >> 8); }},
      {"RuleWipe", 3, [](CEffect& e, uint32_t* o, const Buffer& f, const Buffer& t, const Buffer& r, int32_t a) { return e.RuleWipe(o, f.data(), t.data(), r.data(), a); },
       [](int32_t f, int32_t t, int32_t r, int32_t a) { return a < r ? f : t; }},
      {"SoftRuleWipe", 1, [](CEffect& e, uint32_t* o, const Buffer& f, const Buffer& t, const Buffer& r, int32_t a) { return e.SoftRuleWipe(o, f.data(), t.data(), r.data(), a); },
       [](int32_t f, int32_t t, int32_t r, int32_t a) { return 2 * a < r ? f : f + ((std::min(2 * a - r, 256) * (t - f)) >> 8); }},
      {"SoftRuleWipeMMX", 2, [](CEffect& e, uint32_t* o, const Buffer& f, const Buffer& t, const Buffer& r, int32_t a) { return e.SoftRuleWipe(o, f.data(), t.data(), r.data(), a); },
       [](int32_t f, int32_t t, int32_t r, int32_t a) { return 2 * a < r ? f : f + ((std::min(2 * a - r, 255) * (t - f)) >> 8); }},
  };
  return cases;
}

// The MMX class keeps the plain results of the slots it shares.
TEST(EffectBlends, EveryByteFormulaHoldsForAllPairsAndWeights) {
  const Pairs p;
  // 37 × 23 is 851 pixels, which leaves a remainder for any vector step of 2, 4 or 8 pixels.
  const Buffer odd = Random(37 * 23, 1), oddTo = Random(37 * 23, 2), oddRule = Random(37 * 23, 3);
  for (bool avx2 : {false, true}) {
    platform::ScopedForcedCpuFeatures forced(platform::ScopedForcedCpuFeatures::Sse2(), avx2);
    for (const ByteCase& c : ByteCases())
      for (bool useMmxClass : {false, true}) {
        // The two bits of classes choose where a case runs: bit 1 for the plain class, bit 2 for
        // the MMX class, so 3 runs on both.
        if ((c.classes & (useMmxClass ? 2 : 1)) == 0) continue;
        CEffect plain(Pairs::kW, Pairs::kH), plainOdd(37, 23);
        CEffectMMX mmx(Pairs::kW, Pairs::kH), mmxOdd(37, 23);
        CEffect& e = useMmxClass ? static_cast<CEffect&>(mmx) : plain;
        CEffect& eOdd = useMmxClass ? static_cast<CEffect&>(mmxOdd) : plainOdd;
        // The range goes past both ends, so the formulas also fix what weights such as −3 and 258
        // give. The small odd picture runs for every weight; the 65536 pairs run only for the ten
        // listed ones, to keep the time down.
        for (int32_t a = -3; a <= 258; ++a) {
          const bool wholeRange = a == -1 || a == 0 || a == 1 || a == 51 || a == 127 || a == 128 || a == 200 ||
                                  a == 254 || a == 255 || a == 256;
          if (wholeRange) {
            // One extra element after the picture serves as a guard: it must still hold its
            // pattern when the operation is done.
            Buffer out(p.from.size() + 1, 0x12345678u);
            ASSERT_TRUE(c.run(e, out.data(), p.from, p.to, p.rule, a));
            for (std::size_t i = 0; i < p.from.size(); ++i) {
              const uint32_t want = PerByte(p.from[i], p.to[i], p.rule[i], [&](int32_t f, int32_t t, int32_t r) { return c.formula(f, t, r, a); });
              ASSERT_EQ(out[i], want) << c.name << (useMmxClass ? " (MMX class)" : "") << " avx2 " << avx2 << " a " << a << " at " << i;
            }
            ASSERT_EQ(out.back(), 0x12345678u);
          }
          Buffer out(odd.size() + 1, 0x12345678u);
          ASSERT_TRUE(c.run(eOdd, out.data(), odd, oddTo, oddRule, a));
          for (std::size_t i = 0; i < odd.size(); ++i) {
            const uint32_t want = PerByte(odd[i], oddTo[i], oddRule[i], [&](int32_t f, int32_t t, int32_t r) { return c.formula(f, t, r, a); });
            ASSERT_EQ(out[i], want) << c.name << " odd size, a " << a << " at " << i;
          }
          ASSERT_EQ(out.back(), 0x12345678u);
        }
      }
  }
}

TEST(EffectBlends, NamedCases) {
  CEffect plain(4, 2);
  CEffectMMX mmx(4, 2);
  const Buffer black(8, 0), white(8, 0xFFFFFFFFu);
  Buffer out(8);
  plain.CrossFade(out.data(), black.data(), white.data(), 128);
  EXPECT_EQ(out, Buffer(8, 0x7F7F7F7Fu));  // (128 × 255) >> 8: half way rounds down
  const Buffer from = Random(8, 4), to = Random(8, 5);
  // The plain form copies at both ends. By the general formula 255 would leave bytes that rise one
  // short of their target, so that weight needs its own case.
  plain.CrossFade(out.data(), from.data(), to.data(), 0);
  EXPECT_EQ(out, from);
  plain.CrossFade(out.data(), from.data(), to.data(), 255);
  EXPECT_EQ(out, to);
  mmx.CrossFade(out.data(), black.data(), white.data(), 255);
  EXPECT_EQ(out, Buffer(8, 0xFEFEFEFEu));  // (0 + 255 × 255) >> 8
  // AddFade at 255: one less than the saturated sum wherever the two differ.
  const Buffer grey(8, 0x40404040u), lighter(8, 0x30303030u);
  // The sum is 0x40 + 0x30 = 0x70. The byte rises by (255 × 48) >> 8 = 47 instead of 48, from 64
  // to 111, which is 0x6F.
  plain.AddFade(out.data(), grey.data(), lighter.data(), 255);
  EXPECT_EQ(out, Buffer(8, 0x6F6F6F6Fu));
  // A fully switched soft-rule byte: to itself, or (t × 255 + f) >> 8 in the MMX form.
  const Buffer rule(8, 0);
  // With a rule byte of 0 the weight is 2 × 200 = 400 before the cap. Held at 256 it lands exactly
  // on white; held at 255 it gives 254.
  plain.SoftRuleWipe(out.data(), black.data(), white.data(), rule.data(), 200);
  EXPECT_EQ(out, white);
  mmx.SoftRuleWipe(out.data(), black.data(), white.data(), rule.data(), 200);
  EXPECT_EQ(out, Buffer(8, 0xFEFEFEFEu));
}

TEST(EffectTables, SineTableHasItsKnownEntries) {
  CEffect e(8, 8);
  const int32_t* s = e.SineTable();
  // Entries are 255 × sine cut towards zero, so the peak is a plateau of 254 and 255 doesn't
  // occur. Entry 61 is about 254.3 before the cut.
  for (int i = 61; i <= 67; ++i) EXPECT_EQ(s[i], 254) << i;
  for (int i = 189; i <= 195; ++i) EXPECT_EQ(s[i], -254) << i;
  EXPECT_EQ(s[32], 180);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[128], 0);
  EXPECT_EQ(*std::max_element(s, s + 320), 254);
  EXPECT_EQ(*std::min_element(s, s + 320), -254);
  // A negative step wraps within the 256 steps of a full turn, so −1 reads entry 255.
  EXPECT_EQ(e.Sin(-1), s[255]);
  EXPECT_EQ(e.Cos(0), s[64]);
  // Cosine reads 64 entries further on, a quarter turn. The largest index is 255 + 64 = 319, which
  // is why the table has 320 entries and repeats its first 64 at the end.
  EXPECT_EQ(e.Cos(255), s[319]);
  for (int i = 256; i < 320; ++i) EXPECT_EQ(s[i], s[i - 256]);
}

// ---------------------------------------------------------------------------------------------
// Per-pixel operations

constexpr int32_t kW = 37, kH = 23;  // neither a multiple of 4

// Three unrelated pictures: an operation that reads the wrong one, or keeps the wrong alpha, gives
// a visible difference. Many tests also preload the output with one of them.
struct Pictures {
  Buffer from = Random(kW * kH, 10), to = Random(kW * kH, 11), weights = Random(kW * kH, 12);
};

// The column comes first, while the loops below use i for the row and j for the column, so the
// usual call is Index(j, i).
std::size_t Index(int32_t x, int32_t row) { return static_cast<std::size_t>(row) * kW + x; }

TEST(EffectPixels, BlurAveragesItsBoxAndClearsAlpha) {
  CEffect e(kW, kH);
  const Pictures p;
  Buffer out(p.from.size());
  // Below 64 the picture is copied, alpha included. From 64 on the radius is a >> 5, so it starts
  // at 2 and ends at 7.
  e.Blur(out.data(), p.from.data(), 63);
  EXPECT_EQ(out, p.from);
  for (int32_t a : {64, 100, 160, 255}) {
    const int32_t r = a >> 5;
    e.Blur(out.data(), p.from.data(), a);
    for (int32_t i = 0; i < kH; ++i)
      for (int32_t j = 0; j < kW; ++j) {
        int32_t sum[3] = {0, 0, 0}, count = 0;
        // The box reaches r back but only r − 1 forward, so it is 2r wide and not centred. At the
        // edges it is cut and the sum is divided by the pixels left: with r = 2 the first corner
        // averages four.
        for (int32_t y = std::max(0, i - r); y <= std::min(kH - 1, i + r - 1); ++y)
          for (int32_t x = std::max(0, j - r); x <= std::min(kW - 1, j + r - 1); ++x) {
            ++count;
            for (int k = 0; k < 3; ++k) sum[k] += Ch(p.from[Index(x, y)], k);
          }
        // Only three bytes are put together, so the expected alpha is zero whatever the source
        // held.
        const uint32_t want = static_cast<uint32_t>(sum[0] / count) | static_cast<uint32_t>(sum[1] / count) << 8 |
                              static_cast<uint32_t>(sum[2] / count) << 16;
        ASSERT_EQ(out[Index(j, i)], want) << "a " << a << " at " << j << "," << i;
      }
  }
}

TEST(EffectPixels, NegateAndGrayscale) {
  CEffect e(kW, kH);
  const Pictures p;
  Buffer out(p.from.size());
  e.Negate(out.data(), p.from.data());
  // The complement covers all 32 bits, so alpha is inverted along with the colours.
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], ~p.from[i]);
  for (int32_t a : {0, 1, 128, 255}) {
    Buffer grey = p.to;  // the alpha of out stays
    e.Grayscale(grey.data(), p.from.data(), a);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const uint32_t s = p.from[i];
      const int32_t g = (Ch(s, 0) + 4 * Ch(s, 1) + 2 * Ch(s, 2)) / 7;
      // The weights 1, 4 and 2 add up to 7. At 255 the mix can stop one short of the grey: from 0
      // towards 100 it gives 25500 >> 8 = 99.
      const uint32_t want = PerByte(s, p.to[i], 0, [&](int32_t c, int32_t, int32_t) { return c + ((a * (g - c)) >> 8); }, 3);
      ASSERT_EQ(grey[i], (want & 0x00FFFFFFu) | (p.to[i] & 0xFF000000u)) << a;
    }
  }
}

TEST(EffectPixels, GridDissolveTakesItsGridFromTheOtherPicture) {
  CEffect e(kW, kH);
  const Pictures p;
  // While from is the base, the grid of to pixels gets denser, from every 8th to every 2nd row and
  // column. At 112 the roles swap, and the grid of from pixels then thins out, from every 3rd to
  // every 9th.
  const struct {
    int32_t a;
    bool fromBase;
    int32_t step;
  } cases[] = {{0, true, 8}, {16, true, 7}, {111, true, 2}, {112, false, 3}, {223, false, 9}};
  for (const auto& c : cases) {
    Buffer out(p.from.size());
    e.GridDissolve(out.data(), p.from.data(), p.to.data(), c.a);
    for (int32_t i = 0; i < kH; ++i)
      for (int32_t j = 0; j < kW; ++j) {
        const uint32_t base = (c.fromBase ? p.from : p.to)[Index(j, i)];
        const uint32_t grid = (c.fromBase ? p.to : p.from)[Index(j, i)];
        const bool onGrid = i % c.step == 0 && j % c.step == 0;
        // A grid pixel takes only its colours from the other picture; its alpha stays that of the
        // base.
        ASSERT_EQ(out[Index(j, i)], onGrid ? (base & 0xFF000000u) | (grid & 0x00FFFFFFu) : base) << c.a;
      }
  }
  Buffer out(p.from.size());
  // At 224 the grid is gone and the result is the new picture with its own alpha.
  e.GridDissolve(out.data(), p.from.data(), p.to.data(), 224);
  EXPECT_EQ(out, p.to);
}

TEST(EffectPixels, DitherDissolveFollowsTheThresholdMatrix) {
  CEffect e(kW, kH);
  const Pictures p;
  Buffer out(p.from.size());
  // Here a >> 4 is 0, which would already reach the threshold 0 in the comparison below, so
  // weights under 16 need their own copy case.
  e.DitherDissolve(out.data(), p.from.data(), p.to.data(), 15);
  EXPECT_EQ(out, p.from);
  const int32_t m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // At 16 the level is 1 and takes two of the sixteen cells; at 255 it is 15, the highest
  // threshold, so the whole of to shows.
  for (int32_t a : {16, 100, 255}) {
    e.DitherDissolve(out.data(), p.from.data(), p.to.data(), a);
    int taken = 0;
    for (int32_t i = 0; i < 4; ++i)
      for (int32_t j = 0; j < 4; ++j) taken += out[Index(j, i)] == p.to[Index(j, i)];
    if (a == 16) {
      EXPECT_EQ(taken, 2);  // thresholds 0 and 1
    }
    // The matrix repeats every four rows and columns, with the row as its first index; swapping
    // the two would give a different pattern.
    for (int32_t i = 0; i < kH; ++i)
      for (int32_t j = 0; j < kW; ++j)
        ASSERT_EQ(out[Index(j, i)], ((a >> 4) >= m[i & 3][j & 3] ? p.to : p.from)[Index(j, i)]);
  }
}

TEST(EffectPixels, MosaicMatchesPaintingEachAnchorInTurn) {
  CEffect e(kW, kH);
  const Pictures p;
  Buffer out(p.from.size());
  // For 15 the radius would be 1, but the picture is copied instead; cells start at 16 with radius
  // 2.
  e.Mosaic(out.data(), p.from.data(), 15);
  EXPECT_EQ(out, p.from);
  for (int32_t a : {16, 40, 87, 200, 255}) {
    const int32_t r = a >> 3, cell = 2 * r;
    Buffer want = p.to;
    // The order of painting decides the result, because each block reaches into the next one's
    // area and later anchors win. With a = 40 the radius is 5: anchor row 0 paints rows 0 to 9,
    // then anchor row 10 paints 5 to 19 and takes 5 to 9 over. Only the last anchor keeps the far
    // part of its block.
    for (int32_t ay = 0; ay < kH; ay += cell)
      for (int32_t ax = 0; ax < kW; ax += cell)
        for (int32_t y = std::max(0, ay - r); y <= std::min(kH - 1, ay + 2 * r - 1); ++y)
          for (int32_t x = std::max(0, ax - r); x <= std::min(kW - 1, ax + 2 * r - 1); ++x)
            want[Index(x, y)] = (want[Index(x, y)] & 0xFF000000u) | (p.from[Index(ax, ay)] & 0x00FFFFFFu);
    // Both buffers start as the same picture, because the mosaic writes colours only and the old
    // alpha has to survive.
    Buffer got = p.to;
    e.Mosaic(got.data(), p.from.data(), a);
    ASSERT_EQ(got, want) << a;
  }
}

TEST(EffectPixels, ShakesMoveTheWholeBufferByOneOffset) {
  CEffect e(kW, kH);
  const Pictures p;
  const int32_t* s = e.SineTable();
  auto sine = [&](int32_t k) { return s[k & 255]; };
  auto cosine = [&](int32_t k) { return s[(k & 255) + 64]; };
  // The sideways swing has the factor 4a − 768, which reaches zero at 192; the neighbours 191 and
  // 193 have it just below and just above.
  for (int32_t a : {0, 1, 50, 100, 191, 192, 193, 254}) {
    const int32_t k = -4 * a;
    // The entries stand for ShakeXY, ShakeX and ShakeY. At a = 0 the sideways offset is zero, but
    // the vertical ones are not: 254 >> 5 is 7 rows and 254 >> 4 is 15, so the movement starts
    // away from rest.
    const int32_t dxs[3] = {((4 * a - 768) * sine(k)) >> 12, ((4 * a - 768) * sine(k)) >> 12, 0};
    const int32_t dys[3] = {cosine(k) >> 5, 0, cosine(k) >> 4};
    if (a == 192) {
      EXPECT_EQ(dxs[0], 0);
    }
    for (int kind = 0; kind < 3; ++kind) {
      Buffer out = p.to, want = p.to;
      for (int32_t i = 0; i < kH; ++i)
        for (int32_t j = 0; j < kW; ++j) {
          // The offset applies to the position in the whole buffer, not to each row. A pixel
          // pushed off the left edge lands at the end of the row before it, and only positions
          // outside the buffer are dropped. Pixels that nothing lands on keep what the output
          // held.
          const int64_t at = static_cast<int64_t>(i - dys[kind]) * kW + j - dxs[kind];
          if (at >= 0 && at < kW * kH) want[static_cast<std::size_t>(at)] = p.from[Index(j, i)];
        }
      std::invoke(kind == 0 ? &CEffect::ShakeXY : kind == 1 ? &CEffect::ShakeX : &CEffect::ShakeY, e, out.data(),
                  p.from.data(), a);
      ASSERT_EQ(out, want) << "kind " << kind << " a " << a;
    }
  }
}

TEST(EffectPixels, RotateAndZoomsSampleThePictureOrGiveBlack) {
  CEffect e(kW, kH);
  const Pictures p;
  const int32_t* s = e.SineTable();
  const int32_t hw = kW >> 1, hh = kH >> 1;
  for (int32_t a : {0, 32, 64, 100, 128, 200, 255}) {
    const int32_t sn = s[a & 255], cs = s[(a & 255) + 64];
    // The filling of 7 shows that pixels whose source lies outside are written as black and not
    // just skipped.
    Buffer out(p.from.size(), 7);
    e.Rotate(out.data(), p.from.data(), a);
    for (int32_t i = 0; i < kH; ++i)
      for (int32_t j = 0; j < kW; ++j) {
        const int32_t d = i - hh;
        // Each product is shifted on its own before adding; shifting their sum could round
        // differently. Even at a = 0 the picture shrinks a little, as the cosine is 254 and not
        // 256: column 36 reads 18 + (4572 >> 8) = 35.
        const int32_t x = ((cs * (j - hw)) >> 8) + hw - ((sn * d) >> 8);
        const int32_t y = ((cs * d) >> 8) + ((sn * (j - hw)) >> 8) + hh;
        const uint32_t want = x >= 0 && x < kW && y >= 0 && y < kH ? p.from[Index(x, y)] : 0;
        ASSERT_EQ(out[Index(j, i)], want) << "a " << a << " at " << j << "," << i;
      }
  }
  for (bool fromCentre : {false, true})
    for (int32_t a : {0, 1, 64, 128, 254, 255}) {
      // z is the source distance for one output step. ZoomFromCentre starts at 256, where just the
      // centre pixel finds a source, and reaches 1 at a = 255; ZoomIn starts at 1 and falls to
      // about 0.2.
      const double z = fromCentre ? 1.0 / ((a + 1) / 256.0) : 1.0 / ((a + 64) / 64.0);
      Buffer out(p.from.size(), 7);
      std::invoke(fromCentre ? &CEffect::ZoomFromCentre : &CEffect::ZoomIn, e, out.data(), p.from.data(), a);
      for (int32_t i = 0; i < kH; ++i)
        for (int32_t j = 0; j < kW; ++j) {
          // Truncation goes towards zero, so a coordinate between −1 and 0 counts as column or row
          // 0 and still shows the picture; floor would turn it black.
          const double x = std::trunc(hw + z * (j - hw)), y = std::trunc(hh + z * (i - hh));
          const uint32_t want = x >= 0 && x < kW && y >= 0 && y < kH ? p.from[Index(static_cast<int32_t>(x), static_cast<int32_t>(y))] : 0;
          ASSERT_EQ(out[Index(j, i)], want) << fromCentre << " a " << a << " at " << j << "," << i;
        }
      if ((fromCentre && a == 255) || (!fromCentre && a == 0)) {
        EXPECT_EQ(out, p.from);
      }
    }
}

TEST(EffectPixels, BlindsWeighEachStripe) {
  CEffect e(kW, kH);
  const Pictures p;
  for (int kind = 0; kind < 3; ++kind) {
    auto op = kind == 0 ? &CEffect::VerticalBlinds : kind == 1 ? &CEffect::BlindsUp : &CEffect::BlindsDown;
    // At 0 and 255 all three blinds copy a whole picture, alpha included, so the end frames don't
    // depend on the stripe weights.
    Buffer out(p.from.size());
    std::invoke(op, e, out.data(), p.from.data(), p.to.data(), 0);
    EXPECT_EQ(out, p.from);
    std::invoke(op, e, out.data(), p.from.data(), p.to.data(), 255);
    EXPECT_EQ(out, p.to);
    for (int32_t a : {1, 20, 60, 128, 200, 254}) {
      Buffer got = p.weights;
      std::invoke(op, e, got.data(), p.from.data(), p.to.data(), a);
      for (int32_t i = 0; i < kH; ++i)
        for (int32_t j = 0; j < kW; ++j) {
          const int32_t n = kind == 0 ? j : kind == 1 ? kH - 1 - i : i;
          const int32_t w = (kind == 0 ? 3 * a : (a * 616) >> 8) - 8 * (n >> 4) - 8 * (n & 15);
          const std::size_t at = Index(j, i);
          // A line that hasn't started or has finished is copied with its alpha. Only lines in
          // between keep the alpha already in the output, which is why got starts as a third
          // picture.
          uint32_t want = w <= 0 ? p.from[at] : w >= 255 ? p.to[at] : 0;
          if (w > 0 && w < 255)
            want = (p.weights[at] & 0xFF000000u) |
                   (PerByte(p.from[at], p.to[at], 0, [&](int32_t f, int32_t t, int32_t) { return f + ((w * (t - f)) >> 8); }, 3) & 0x00FFFFFFu);
          ASSERT_EQ(got[at], want) << kind << " a " << a << " at " << j << "," << i;
        }
    }
  }
}

TEST(EffectPixels, MagnifyFadeInBothForms) {
  CEffect plain(kW, kH);
  CEffectMMX mmx(kW, kH);
  const Pictures p;
  for (bool useMmx : {false, true}) {
    CEffect& e = useMmx ? static_cast<CEffect&>(mmx) : plain;
    Buffer out(p.from.size());
    e.MagnifyFade(out.data(), p.from.data(), p.weights.data(), 255);
    EXPECT_EQ(out, p.from);  // level 0
    for (int32_t a : {0, 50, 51, 100, 200, 254}) {
      // The level holds at 255 until 51 and then falls in a straight line to 0 at 255: a = 100
      // gives 0.7598 × 255, cut to 193.
      const int32_t level = a < 51 ? 255 : static_cast<int32_t>(std::floor((1.0 - (a - 51) / 204.0) * 255.0));
      if (a == 50) {
        EXPECT_EQ(level, 255);
      }
      // The scale stays below 1 even at a = 0, where it is 1 / 1.05. Source points therefore lie
      // nearer the centre than the output point, and the lookups below need no range check.
      const double z = 1.0 / (a / 255.0 + 1.05);
      Buffer got = p.to;
      e.MagnifyFade(got.data(), p.from.data(), p.weights.data(), a);
      for (int32_t i = 0; i < kH; ++i)
        for (int32_t j = 0; j < kW; ++j) {
          // The centre is the exact half, 11.5 rows and 18.5 columns, and the result is rounded
          // down. Rotate and the zooms use the whole halves 11 and 18, so the two kinds of mapping
          // can't be exchanged.
          const int32_t y = static_cast<int32_t>(std::floor(kH / 2.0 + z * (i - kH / 2.0)));
          const int32_t x = static_cast<int32_t>(std::floor(kW / 2.0 + z * (j - kW / 2.0)));
          const std::size_t at = Index(j, i);
          const uint32_t m = p.from[Index(x, y)];
          uint32_t want;
          if (useMmx) {
            want = PerByte(m, p.from[at], p.weights[at], [&](int32_t mc, int32_t bc, int32_t wc) {
              // At level 255 with a weight byte of 255 the shift gives 254, where the plain
              // division gives 255. The MMX form also blends alpha, so it isn't told to stop at
              // three bytes.
              const int32_t w = (level * wc) >> 8, bright = mc + (((255 - mc) * 102) >> 8);
              return std::min((bright * w + bc * (255 - w)) >> 8, 255);
            });
          } else {
            want = PerByte(m, p.from[at], p.weights[at], [&](int32_t mc, int32_t bc, int32_t wc) {
              const int32_t w = level * wc / 255, bright = mc + (255 - mc) * 102 / 255;
              return bc + (((bright - bc) * w) >> 8);
            }, 3);
            // The plain form leaves the output's alpha alone, here that of to, with which got was
            // filled.
            want = (want & 0x00FFFFFFu) | (p.to[at] & 0xFF000000u);
          }
          ASSERT_EQ(got[at], want) << "mmx " << useMmx << " a " << a << " at " << j << "," << i;
        }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Triangles and stars

TEST(EffectTriangles, FillCoversTheTracedSpans) {
  CEffect e(16, 12);
  const Buffer source = Random(16 * 12, 20);
  Buffer out(16 * 12, 0);
  // A right triangle with its corner at (2, 2). Row 5, for example, covers columns 2 to 7, as 12 −
  // 5 = 7, and pixels outside keep the zero they started with.
  const int32_t x[3] = {2, 10, 2}, y[3] = {2, 2, 10};
  e.FillTriangle(out.data(), x, y, source.data());
  for (int32_t row = 0; row < 12; ++row)
    for (int32_t col = 0; col < 16; ++col) {
      // The hypotenuse from (10, 2) to (2, 10) steps one column per row; row 10 is its end point,
      // reached only by the vertical edge.
      const bool inside = row >= 2 && row <= 10 && col >= 2 && col <= (row == 10 ? 2 : 12 - row);
      ASSERT_EQ(out[static_cast<std::size_t>(row) * 16 + col], inside ? source[static_cast<std::size_t>(row) * 16 + col] : 0u)
          << col << "," << row;
    }
  // Far outside: rows beyond the buffer are ignored and columns are clamped to its edges.
  Buffer clipped(16 * 12, 0);
  // On row 6 the left edge is near column −74 and the right corner is at 200, so the clamped span
  // is the full row from 0 to 15. The third corner lies on row 40, far past the last row.
  const int32_t bx[3] = {-100, 200, 8}, by[3] = {-5, 6, 40};
  e.FillTriangle(clipped.data(), bx, by, source.data());
  for (int32_t row = 0; row < 12; ++row)
    for (int32_t col = 0; col < 16; ++col) {
      const std::size_t at = static_cast<std::size_t>(row) * 16 + col;
      ASSERT_TRUE(clipped[at] == 0 || clipped[at] == source[at]);
    }
  EXPECT_EQ(clipped[6 * 16 + 0], source[6 * 16 + 0]);
  EXPECT_EQ(clipped[6 * 16 + 15], source[6 * 16 + 15]);
}

TEST(EffectTriangles, StarsShowTheNewPictureInsideAndTheOldOutside) {
  const int32_t w = 201, h = 151;
  CEffect e(w, h);
  // Each picture has a single colour of its own, so a pixel tells where it came from and counting
  // is enough. The output starts at 0, which is neither, so a pixel left unwritten fails too.
  const Buffer from(static_cast<std::size_t>(w) * h, 0x11111111u), to(static_cast<std::size_t>(w) * h, 0x22222222u);
  for (bool swirl : {false, true})
    for (int32_t a : {0, 1, 20, 60, 128, 254}) {
      Buffer out(from.size(), 0);
      std::invoke(swirl ? &CEffect::SwirlStarWipe : &CEffect::StarWipe, e, out.data(), from.data(), to.data(), a);
      std::size_t shown = 0;
      for (uint32_t v : out) {
        ASSERT_TRUE(v == 0x11111111u || v == 0x22222222u);
        shown += v == 0x22222222u;
      }
      if (a == 0 && !swirl) {
        EXPECT_EQ(shown, 1u);  // every vertex at the centre
      }
      // Only loose limits are set here: the star has opened but covers less than half of the
      // picture. Its exact shape and turn are left to the next test.
      if (a == 20) {
        EXPECT_GT(shown, 0u);
        EXPECT_LT(shown, from.size() / 2);
      }
      if (a == 254) {
        EXPECT_EQ(shown, from.size()) << swirl;  // the star covers the screen
      }
    }
  Buffer out(from.size(), 0);
  e.StarWipe(out.data(), from.data(), to.data(), 20);
  EXPECT_EQ(out[static_cast<std::size_t>(h >> 1) * w + (w >> 1)], 0x22222222u);
  EXPECT_EQ(out[0], 0x11111111u);
}

// The turn of both stars, from their vertex formulas: the point 85 % of the way from the centre
// to each vertex shows the new picture, and the same point mirrored about the centre's column,
// where a star turned the other way would have its tips, still shows the old one.
TEST(EffectTriangles, StarsTurnTheWayTheirFormulasSay) {
  const int32_t w = 301, h = 251;
  CEffect e(w, h);
  const Buffer from(static_cast<std::size_t>(w) * h, 0x11111111u), to(static_cast<std::size_t>(w) * h, 0x22222222u);
  // The sine is worked out afresh instead of being read from the effect, so a wrong table can't
  // hide. Masking with 255 also brings negative steps into range: −86 becomes 170.
  auto sine = [](int32_t k) {
    const float angle = static_cast<float>(k & 255) * 3.1415927f / 128.0f;
    return static_cast<int32_t>(255.0 * std::sin(static_cast<double>(angle)));
  };
  // Modulo 256 these are 0, 85 and 170, then 42, 128 and 213: two triples, each spread over a full
  // turn, with the second about a sixth of a turn further on.
  const int32_t offsets[6] = {0, 85, -86, 42, 128, -43};
  // a = 22 turns the star back 11 steps and a = 11 the swirl forward 11: half the spacing of
  // the tips, so a star mirrored in its turn would show notches where these show tips.
  for (bool swirl : {false, true}) {
    const int32_t a = swirl ? 11 : 22;
    const int32_t radius = swirl ? 4 * a : 3 * a;
    const int32_t turn = swirl ? a : -(a >> 1);
    // The swirl's centre moves along a spiral as well. At a = 11 the sine of step 44 is 224, so
    // the centre shifts by (224 × 44) >> 10 = 9 columns, from 150 to 159.
    const int32_t cx = (w >> 1) + (swirl ? (sine(4 * a) * 4 * a) >> 10 : 0);
    const int32_t cy = (h >> 1) + (swirl ? (sine(4 * a + 64) * 4 * a) >> 10 : 0);
    Buffer out(from.size(), 0);
    if (swirl) {
      e.SwirlStarWipe(out.data(), from.data(), to.data(), a);
    } else {
      e.StarWipe(out.data(), from.data(), to.data(), a);
    }
    for (int32_t o : offsets) {
      const int32_t side = (sine(turn + o) * radius) >> 8;
      // The two stars add the sideways part with opposite signs, so the same step turns them in
      // opposite directions. This is what the mirrored point below detects.
      const int32_t vx = swirl ? cx + side : cx - side;
      const int32_t vy = cy + ((sine(turn + o + 64) * radius) >> 8);
      // Stopping at 85 % of the way keeps the point clear of the tip itself, where rounding of the
      // edges could decide the colour.
      const int32_t px = cx + static_cast<int32_t>(std::lround(0.85 * (vx - cx)));
      const int32_t py = cy + static_cast<int32_t>(std::lround(0.85 * (vy - cy)));
      EXPECT_EQ(out[static_cast<std::size_t>(py) * w + px], 0x22222222u) << swirl << " tip " << o;
      EXPECT_EQ(out[static_cast<std::size_t>(py) * w + (2 * cx - px)], 0x11111111u) << swirl << " notch " << o;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Tile flip

TEST(EffectTiles, TileFlipStartsAtTheBottomLeftDiagonals) {
  const int32_t w = 300, h = 200;  // 5 × 4 tiles, edge tiles cut
  CEffect e(w, h);
  const Buffer from = Random(static_cast<std::size_t>(w) * h, 30), to = Random(static_cast<std::size_t>(w) * h, 31);
  Buffer out(from.size());
  // At both ends the whole picture is copied, with no black gaps from turning tiles.
  e.TileFlip(out.data(), from.data(), to.data(), 0);
  EXPECT_EQ(out, from);
  e.TileFlip(out.data(), from.data(), to.data(), 255);
  EXPECT_EQ(out, to);

  // Tells whether one tile of b equals the same tile of src. Tiles are 64 pixels square and are
  // cut where the picture ends, so the last column of tiles is only 300 − 256 = 44 wide.
  auto tileIs = [&](const Buffer& b, int32_t tx, int32_t ty, const Buffer& src) {
    for (int32_t k = ty * 64; k < std::min(h, ty * 64 + 64); ++k)
      for (int32_t l = tx * 64; l < std::min(w, tx * 64 + 64); ++l)
        if (b[static_cast<std::size_t>(k) * w + l] != src[static_cast<std::size_t>(k) * w + l]) return false;
    return true;
  };
  // a = 30: o = (9 + 35) × 150 / 255 ≈ 25.9, so diagonals 0 to 3 are turning and 4 on are still.
  e.TileFlip(out.data(), from.data(), to.data(), 30);
  // TileAngle gets a diagonal but no weight, so it answers for the latest TileFlip; it has to be
  // asked before the next flip. Diagonal n is 5n degrees behind: 25.88 − 20 = 5.88 for n = 4,
  // still within the 10 degrees where a tile lies flat.
  EXPECT_NEAR(e.TileAngle(0), 25.88f, 0.01f);
  EXPECT_FLOAT_EQ(e.TileAngle(4), 5.882353f);
  EXPECT_FALSE(tileIs(out, 0, 0, from));
  for (int32_t ty = 0; ty < 4; ++ty)
    for (int32_t tx = 0; tx < 5; ++tx)
      if (tx + ty >= 4) {
        EXPECT_TRUE(tileIs(out, tx, ty, from)) << tx << "," << ty;
      }
  // The squashed first tile leaves black at its corners off the diagonal, and every pixel it
  // still shows is one of from's pixels of that tile.
  EXPECT_EQ(out[0], 0u);  // the corners at the ends of the squashed diagonal
  EXPECT_EQ(out[static_cast<std::size_t>(63) * w + 63], 0u);
  int shown = 0;
  for (int32_t k = 0; k < 64; ++k)
    for (int32_t l = 0; l < 64; ++l) {
      const uint32_t v = out[static_cast<std::size_t>(k) * w + l];
      if (v == 0) continue;
      ++shown;
      // The pixels are random 32-bit values, so finding the value anywhere in the old tile is good
      // evidence that it came from there.
      bool found = false;
      for (int32_t kk = 0; kk < 64 && !found; ++kk)
        for (int32_t ll = 0; ll < 64 && !found; ++ll) found = from[static_cast<std::size_t>(kk) * w + ll] == v;
      ASSERT_TRUE(found);
    }
  // The cosine of 25.88 degrees is about 0.9, so the tile is squashed to roughly nine tenths of
  // its area and several source pixels fall together. The limits are kept wide around that.
  EXPECT_GT(shown, 2000);
  EXPECT_LT(shown, 4096);

  // Late on, the first diagonals show to and the last are turning back from it.
  e.TileFlip(out.data(), from.data(), to.data(), 220);
  EXPECT_TRUE(tileIs(out, 0, 0, to));
  EXPECT_GT(e.TileAngle(7), 90.0f);
  EXPECT_LT(e.TileAngle(7), 170.0f);
}

// Every pixel of the flip from its formulas: the angle of each diagonal, the squash along the
// tile's diagonal, the front half from the old picture and the back half from the new one,
// mirrored across the tile's other diagonal. Edge tiles are cut on the right and at the top.
TEST(EffectTiles, TileFlipMapsEveryPixelAsItsFormulasSay) {
  // The last column of tiles is 2 pixels wide and the second row 6 high, so most of those tiles
  // lie outside the picture.
  const int32_t w = 130, h = 70, across = 3, down = 2, diagonals = across + down;
  CEffect e(w, h);
  const Buffer from = Random(static_cast<std::size_t>(w) * h, 40), to = Random(static_cast<std::size_t>(w) * h, 41);
  const float s45 = std::sin(0.7853981f), c45 = std::cos(0.7853981f);
  // At 128 the angle is about 100.4 on the first diagonal and 85.4 on the fourth, so one frame
  // holds tiles on both sides of the 90-degree change.
  for (int32_t a : {40, 100, 128, 150, 200}) {
    Buffer expected(from.size(), 0);
    const float o = static_cast<float>((diagonals + 35) * a * 5) / 255.0f;
    for (int32_t ty = 0; ty < down; ++ty)
      for (int32_t tx = 0; tx < across; ++tx) {
        const float angle = std::min(std::max(o - 5.0f * static_cast<float>(tx + ty), 0.0f), 180.0f);
        auto inPicture = [&](int32_t col, int32_t row) { return tx * 64 + col < w && ty * 64 + row < h; };
        auto at = [&](int32_t col, int32_t row) { return static_cast<std::size_t>(ty * 64 + row) * w + tx * 64 + col; };
        // k and l count from the tile's centre. Each source pixel is sent to its target, and where
        // several meet the last one stays, so the loop order, row by row, is part of the expected
        // result.
        for (int32_t k = -32; k < 32; ++k)
          for (int32_t l = -32; l < 32; ++l) {
            if (!inPicture(32 + l, 32 + k)) continue;
            const std::size_t source = at(32 + l, 32 + k);
            if (angle <= 10.0f || angle >= 170.0f) {
              expected[source] = (angle <= 10.0f ? from : to)[source];
              continue;
            }
            const float squash = std::cos(angle * 3.1415925f / 180.0f);
            // The offset is turned by 45 degrees, hh along the diagonal is squashed while g across
            // it is kept, and the result is turned back. The floats are deliberate in effect:
            // doubles could round down to a different pixel.
            const float hh = squash * (c45 * static_cast<float>(l) + s45 * static_cast<float>(k));
            const float g = static_cast<float>(k) * c45 - s45 * static_cast<float>(l);
            int32_t col = 32 + static_cast<int32_t>(std::floor(c45 * hh - s45 * g));
            int32_t row = 32 + static_cast<int32_t>(std::floor(c45 * g + s45 * hh));
            if (col < 0 || col > 63 || row < 0 || row > 63) continue;
            // Past 90 degrees the squash factor is negative, which already flips the tile along
            // its diagonal. Exchanging (col, row) for (63 − row, 63 − col) then gives the back its
            // orientation: (0, 5) goes to (58, 63).
            if (angle > 90.0f) {
              const int32_t mirrored = 63 - row;
              row = 63 - col;
              col = mirrored;
            }
            // Targets are checked as well as sources, since a pixel inside a cut tile can be moved
            // past the picture's edge.
            if (inPicture(col, row)) expected[at(col, row)] = (angle > 90.0f ? to : from)[source];
          }
      }
    // The output starts at 1 but the expected picture at 0, so TileFlip itself has to clear the
    // gaps around squashed tiles.
    Buffer out(from.size(), 1);
    e.TileFlip(out.data(), from.data(), to.data(), a);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < out.size(); ++i) differing += out[i] != expected[i];
    EXPECT_EQ(differing, 0u) << "a = " << a;
  }
}

// ---------------------------------------------------------------------------------------------
// Sizes

TEST(EffectSizes, EveryOperationStaysInsideBuffersOfAnySize) {
  // These include a single pixel, a picture one pixel longer than a tile in one direction and one
  // pixel thin in the other, and sizes that are no multiple of a vector step.
  const struct {
    int32_t w, h;
  } sizes[] = {{1, 1}, {3, 2}, {65, 1}, {1, 70}, {37, 23}, {130, 67}};
  for (const auto& s : sizes)
    for (bool useMmx : {false, true}) {
      std::unique_ptr<CEffect> e = useMmx ? std::make_unique<CEffectMMX>(s.w, s.h) : std::make_unique<CEffect>(s.w, s.h);
      const std::size_t n = static_cast<std::size_t>(s.w) * s.h;
      // Exact-size buffers, so that the address sanitizer sees any step past them.
      const Buffer from = Random(n, 1), to = Random(n, 2), rule = Random(n, 3);
      Buffer out(n);
      // Most of these sit on either side of a change seen above: 15 and 16 for the dither and the
      // mosaic, 63 and 64 for the blur, 111, 112, 223 and 224 for the grid. −1 and 256 lie outside
      // the normal range.
      for (int32_t a : {-1, 0, 1, 15, 16, 63, 64, 111, 112, 128, 192, 223, 224, 254, 255, 256}) {
        // Only the return values are checked here; the pictures themselves are compared in the
        // tests above.
        EXPECT_TRUE(e->Fade(out.data(), from.data(), a));
        EXPECT_TRUE(e->CrossFade(out.data(), from.data(), to.data(), a));
        EXPECT_TRUE(e->Blur(out.data(), from.data(), a));
        EXPECT_TRUE(e->Negate(out.data(), from.data()));
        EXPECT_TRUE(e->Grayscale(out.data(), from.data(), a));
        EXPECT_TRUE(e->AddFade(out.data(), from.data(), to.data(), a));
        EXPECT_TRUE(e->SubtractFade(out.data(), from.data(), to.data(), a));
        EXPECT_TRUE(e->GridDissolve(out.data(), from.data(), to.data(), a));
        EXPECT_TRUE(e->RuleWipe(out.data(), from.data(), to.data(), rule.data(), a));
        EXPECT_TRUE(e->SoftRuleWipe(out.data(), from.data(), to.data(), rule.data(), a));
        EXPECT_TRUE(e->StarWipe(out.data(), from.data(), to.data(), a));
        EXPECT_TRUE(e->SwirlStarWipe(out.data(), from.data(), to.data(), a));
        EXPECT_TRUE(e->ShakeXY(out.data(), from.data(), a));
        EXPECT_TRUE(e->ShakeX(out.data(), from.data(), a));
        EXPECT_TRUE(e->ShakeY(out.data(), from.data(), a));
        EXPECT_TRUE(e->Rotate(out.data(), from.data(), a));
        EXPECT_TRUE(e->ZoomIn(out.data(), from.data(), a));
        EXPECT_TRUE(e->ZoomFromCentre(out.data(), from.data(), a));
        EXPECT_TRUE(e->Mosaic(out.data(), from.data(), a));
        EXPECT_TRUE(e->VerticalBlinds(out.data(), from.data(), to.data(), a));
        EXPECT_TRUE(e->BlindsUp(out.data(), from.data(), to.data(), a));
        EXPECT_TRUE(e->BlindsDown(out.data(), from.data(), to.data(), a));
        EXPECT_TRUE(e->DitherDissolve(out.data(), from.data(), to.data(), a));
        EXPECT_TRUE(e->MagnifyFade(out.data(), from.data(), rule.data(), a));
        EXPECT_TRUE(e->TileFlip(out.data(), from.data(), to.data(), a));
      }
    }
  // No size at all: nothing is touched.
  CEffect none(0, -5);
  EXPECT_EQ(none.Width(), 0);
  // With no pixels the calls still return true, and the null buffers must not be read or written.
  // TileFlip and Rotate are included because they also work out tiles or a centre from the size.
  EXPECT_TRUE(none.CrossFade(nullptr, nullptr, nullptr, 100));
  EXPECT_TRUE(none.TileFlip(nullptr, nullptr, nullptr, 100));
  EXPECT_TRUE(none.Rotate(nullptr, nullptr, 100));
}

}  // namespace
