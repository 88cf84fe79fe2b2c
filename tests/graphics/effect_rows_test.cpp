// The row kernels under the transitions and the filters, in their SSE2 and AVX2 builds: each
// against its formula written out per byte, over odd lengths (so the one-at-a-time tails run
// too), and the box division against sum / count and the MMX rounding for every sum a box holds.
#include "graphics/effect_rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "platform/processor/forced/forced_processor.h"

namespace {

using Pixels = std::vector<uint32_t>;
using Lanes = std::vector<uint16_t>;

// The generator's sequence is fixed by the C++ standard, so a seed gives the same pixels on every
// run and a failure can be repeated.
Pixels Random(std::size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Pixels v(n);
  for (auto& p : v) p = rng();
  return v;
}

// The result is signed so that differences of two channels can go below zero in the formulas.
int32_t Ch(uint32_t p, int k) { return static_cast<int32_t>((p >> (8 * k)) & 0xFF); }

// The cast keeps the low eight bits, so a formula that leaves 0 to 255 wraps instead of being
// clamped: −1 becomes 0xFF.
uint32_t Bytes(const std::function<int32_t(int)>& byte) {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(static_cast<uint8_t>(byte(k))) << (8 * k);
  return v;
}

constexpr std::size_t kLengths[] = {1, 3, 7, 8, 9, 31, 37, 800};

TEST(EffectRows, DivisionMatchesBothRoundingsForEverySumABoxHolds) {
  for (bool avx2 : {false, true}) {
    platform::ScopedForcedCpuFeatures forced(platform::ScopedForcedCpuFeatures::Sse2(), avx2);
    for (bool mmx : {false, true})
      for (uint32_t count = 1; count <= 256; ++count) {
        const effect_rows::Divisor d = effect_rows::Divisor::For(static_cast<int32_t>(count), mmx);
        // The MMX form multiplies by a rounded-down reciprocal and can fall one short: for count 3
        // and sum 3 it gives (3 × 21845) >> 16 = 0 where the plain form gives 1. Count 1 returns
        // the sum itself.
        auto want = [&](uint32_t sum) { return mmx ? (count == 1 ? sum : (sum * (65536 / count)) >> 16) : sum / count; };
        // The largest box sum is 255 × 256 = 65280, so every sum tried here fits a 16-bit lane.
        const uint32_t top = std::min<uint32_t>(65535, 255 * count);
        // Room for the sums 0 to top, rounded up to whole pixels of four lanes plus one more
        // pixel; the spare lanes repeat top. For count 1 that makes 260 lanes.
        Lanes sums(((top + 1 + 3) / 4 + 1) * 4);
        for (std::size_t i = 0; i < sums.size(); ++i) sums[i] = static_cast<uint16_t>(std::min<std::size_t>(i, top));
        Pixels out(sums.size() / 4);
        // With a null second pointer the sums are divided as they stand, and false keeps the alpha
        // lane, so all four lanes can be compared.
        effect_rows::Divide(out.data(), sums.data(), nullptr, out.size(), d, false);
        for (std::size_t i = 0; i < sums.size(); ++i) {
          ASSERT_EQ(static_cast<uint32_t>(Ch(out[i / 4], static_cast<int>(i % 4))), want(sums[i]))
              << "avx2 " << avx2 << " mmx " << mmx << " count " << count << " sum " << sums[i];
          ASSERT_EQ(d.Of(sums[i]), want(sums[i])) << "one at a time, count " << count << " sum " << sums[i];
        }
      }
  }
}

TEST(EffectRows, BoxSumsAndDifferencesMatchTheirSums) {
  for (bool avx2 : {false, true}) {
    platform::ScopedForcedCpuFeatures forced(platform::ScopedForcedCpuFeatures::Sse2(), avx2);
    for (std::size_t n : kLengths) {
      const Pixels a = Random(n, 1), b = Random(n, 2);
      // Entry i is the sum of the pixels before i, hence n + 1 entries. The 0x5555 filling shows
      // that the leading zero entry is written by the kernel.
      Lanes prefix((n + 1) * 4, 0x5555);
      effect_rows::PrefixPixels(prefix.data(), a.data(), n);
      Lanes lanes(n * 4), lanePrefix((n + 1) * 4);
      // The largest lane is 255 × 200 + 3199 = 54199 and still fits, but running totals over these
      // lanes pass 65535 early.
      for (std::size_t i = 0; i < n * 4; ++i) lanes[i] = static_cast<uint16_t>(Ch(a[i / 4], static_cast<int>(i % 4)) * 200 + i);
      effect_rows::PrefixLanes(lanePrefix.data(), lanes.data(), n);
      Lanes sums(n * 4), both(n * 4);
      // Starting from values other than zero shows that ColumnSums adds to what is there. With a
      // second row it also subtracts that row, which is how a box slides by one line.
      for (std::size_t i = 0; i < n * 4; ++i) sums[i] = both[i] = static_cast<uint16_t>(1000 + i);
      effect_rows::ColumnSums(sums.data(), a.data(), nullptr, n);
      effect_rows::ColumnSums(both.data(), a.data(), b.data(), n);
      // The totals are 16 bits wide so that they wrap as the kernel's do. A difference of two
      // wrapped totals is still right as long as the window's own sum fits 16 bits.
      uint16_t total[4] = {}, laneTotal[4] = {};
      for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k) {
          const std::size_t at = 4 * i + static_cast<std::size_t>(k);
          ASSERT_EQ(prefix[at], total[k]) << "avx2 " << avx2 << " n " << n << " at " << i;
          ASSERT_EQ(lanePrefix[at], laneTotal[k]) << "avx2 " << avx2 << " n " << n << " at " << i;
          total[k] = static_cast<uint16_t>(total[k] + Ch(a[i], k));
          laneTotal[k] = static_cast<uint16_t>(laneTotal[k] + lanes[at]);
          ASSERT_EQ(sums[at], static_cast<uint16_t>(1000 + at + Ch(a[i], k)));
          ASSERT_EQ(both[at], static_cast<uint16_t>(1000 + at + Ch(a[i], k) - Ch(b[i], k)));
        }
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(prefix[4 * n + static_cast<std::size_t>(k)], total[k]);
        EXPECT_EQ(lanePrefix[4 * n + static_cast<std::size_t>(k)], laneTotal[k]);
      }
      // A window as the difference of two running totals, divided, alpha cleared on request.
      if (n < 3) continue;
      Pixels out(n - 2, 0xDEADBEEFu);
      const effect_rows::Divisor d = effect_rows::Divisor::For(3, false);
      // Twelve lanes are three pixels, so this divides prefix[i + 3] − prefix[i], the sum of
      // pixels i to i + 2, by three.
      effect_rows::Divide(out.data(), prefix.data() + 12, prefix.data(), n - 2, d, true);
      for (std::size_t i = 0; i + 2 < n; ++i)
        ASSERT_EQ(out[i], Bytes([&](int k) { return k == 3 ? 0 : (Ch(a[i], k) + Ch(a[i + 1], k) + Ch(a[i + 2], k)) / 3; }))
            << "avx2 " << avx2 << " n " << n << " at " << i;
    }
  }
}

TEST(EffectRows, ColourMixesMatchTheirFormulas) {
  for (bool avx2 : {false, true}) {
    platform::ScopedForcedCpuFeatures forced(platform::ScopedForcedCpuFeatures::Sse2(), avx2);
    for (std::size_t n : kLengths) {
      const Pixels from = Random(n, 3), to = Random(n, 4), before = Random(n, 5);
      // Weight 256 reaches to exactly, while 255 stops one short wherever to is the larger byte: 0
      // to 255 gives 254.
      for (int32_t w : {0, 1, 77, 128, 254, 255, 256}) {
        Pixels out = before;
        effect_rows::MixColour(out.data(), from.data(), to.data(), n, w);
        for (std::size_t i = 0; i < n; ++i)
          ASSERT_EQ(out[i], Bytes([&](int k) {
                      return k == 3 ? Ch(before[i], 3) : Ch(from[i], k) + ((w * (Ch(to[i], k) - Ch(from[i], k))) >> 8);
                    })) << "mix avx2 " << avx2 << " n " << n << " w " << w << " at " << i;
      }
      // Weights outside 0 to 256 are not clamped. Blue 255 with green and red 0 has g = 36, and a
      // = −5 gives 255 + 4 = 259, which is kept as 3.
      for (int32_t a : {-5, 0, 1, 100, 255, 256, 300}) {
        Pixels out = before;
        effect_rows::GreyMix(out.data(), from.data(), n, a);
        // In place, the alpha kept from the output is the source's own, so the two results are
        // compared with different alphas.
        Pixels inPlace = from;
        effect_rows::GreyMix(inPlace.data(), inPlace.data(), n, a);
        for (std::size_t i = 0; i < n; ++i) {
          const int32_t g = (Ch(from[i], 0) + 4 * Ch(from[i], 1) + 2 * Ch(from[i], 2)) / 7;
          auto grey = [&](uint32_t alphaFrom) {
            return Bytes([&](int k) { return k == 3 ? Ch(alphaFrom, 3) : Ch(from[i], k) + ((a * (g - Ch(from[i], k))) >> 8); });
          };
          ASSERT_EQ(out[i], grey(before[i])) << "grey avx2 " << avx2 << " n " << n << " a " << a << " at " << i;
          ASSERT_EQ(inPlace[i], grey(from[i])) << "grey in place, a " << a << " at " << i;
        }
      }
      // Per-byte weights, with some bytes kept from out.
      Lanes weights(n * 4), keep(n * 4);
      std::mt19937 rng(6);
      for (std::size_t i = 0; i < n * 4; ++i) {
        // The weights include 256, the full switch to the second picture.
        weights[i] = static_cast<uint16_t>(rng() % 257);
        keep[i] = rng() % 3 == 0 ? 0xFFFF : 0;
      }
      Pixels out = before;
      effect_rows::MixWeighted(out.data(), from.data(), to.data(), weights.data(), keep.data(), n);
      for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(out[i], Bytes([&](int k) {
                    const std::size_t at = 4 * i + static_cast<std::size_t>(k);
                    return keep[at] ? Ch(before[i], k) : Ch(from[i], k) + ((weights[at] * (Ch(to[i], k) - Ch(from[i], k))) >> 8);
                  })) << "weighted avx2 " << avx2 << " n " << n << " at " << i;
    }
  }
}

TEST(EffectRows, MagnifyRowMatchesBothFormsForEveryLevel) {
  for (bool avx2 : {false, true}) {
    platform::ScopedForcedCpuFeatures forced(platform::ScopedForcedCpuFeatures::Sse2(), avx2);
    for (std::size_t n : kLengths) {
      const Pixels magnified = Random(n, 7), base = Random(n, 8), weights = Random(n, 9), before = Random(n, 10);
      for (bool mmx : {false, true})
        for (int32_t level = 1; level <= 255; level += level < 250 ? 13 : 1) {
          Pixels out = before;
          // The kernel returns how many pixels it finished. Only those follow the formula; the
          // rest must be untouched, since the caller does them one at a time.
          const std::size_t done = effect_rows::MagnifyRow(out.data(), magnified.data(), base.data(), weights.data(), n, level, mmx);
          ASSERT_LE(done, n);
          for (std::size_t i = 0; i < done; ++i)
            ASSERT_EQ(out[i], Bytes([&](int k) {
                        const int32_t m = Ch(magnified[i], k), b = Ch(base[i], k), wc = Ch(weights[i], k);
                        if (mmx) {
                          // The shifts come out lower than the plain form's division by 255: for m
                          // = 0 the brightening is 26010 >> 8 = 101 here and 102 there. This form
                          // also writes alpha.
                          const int32_t w = (level * wc) >> 8, bright = m + (((255 - m) * 102) >> 8);
                          return std::min((bright * w + b * (255 - w)) >> 8, 255);
                        }
                        if (k == 3) return Ch(before[i], 3);
                        const int32_t w = level * wc / 255, bright = m + (255 - m) * 102 / 255;
                        return b + (((bright - b) * w) >> 8);
                      })) << "avx2 " << avx2 << " mmx " << mmx << " level " << level << " n " << n << " at " << i;
          for (std::size_t i = done; i < n; ++i) ASSERT_EQ(out[i], before[i]) << "left for the caller";
          // Fewer than eight pixels may be left over, so a row of 800 has at least 793 done;
          // shorter rows may be left entirely.
          if (n >= 8) {
            EXPECT_GE(done, n - 7);
          }
        }
    }
  }
}

TEST(EffectRows, DarkeningDividesEveryByteBy255) {
  std::vector<uint8_t> bytes(256 * 3 + 5);
  // As 7 is odd, the products run through all 256 byte values before they repeat, and 773 bytes
  // leave a tail for the kernels.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  for (bool avx2 : {false, true}) {
    platform::ScopedForcedCpuFeatures forced(platform::ScopedForcedCpuFeatures::Sse2(), avx2);
    for (int32_t level = 1; level <= 254; ++level) {
      std::vector<uint8_t> out = bytes;
      // Source and destination are the same buffer, so this also covers working in place.
      effect_rows::Darken255(out.data(), out.data(), out.size(), level);
      for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(out[i], bytes[i] * level / 255) << "avx2 " << avx2 << " level " << level << " at " << i;
    }
  }
}

}  // namespace
