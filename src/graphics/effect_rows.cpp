// The row kernels: the vector bulk for weights the 16-bit lanes hold, and the formulas one byte
// or one pixel at a time for the tail and for any other weight.
#include "graphics/effect_rows.h"

#include <algorithm>
#include <cstring>

#include "platform/processor/processor.h"

namespace effect_rows {

// Each of these eight returns how many leading bytes it has written, and the functions below start
// their scalar loops at that index. A return of 0 therefore hands over the whole row.
std::size_t LerpSse2(uint8_t*, const uint8_t*, const uint8_t*, std::size_t, int32_t, int);
std::size_t ScaleSse2(uint8_t*, const uint8_t*, std::size_t, int32_t);
std::size_t RuleSse2(uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, std::size_t, int32_t);
std::size_t SoftRuleSse2(uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, std::size_t, int32_t, int32_t);
std::size_t LerpAvx2(uint8_t*, const uint8_t*, const uint8_t*, std::size_t, int32_t, int);
std::size_t ScaleAvx2(uint8_t*, const uint8_t*, std::size_t, int32_t);
std::size_t RuleAvx2(uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, std::size_t, int32_t);
std::size_t SoftRuleAvx2(uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, std::size_t, int32_t, int32_t);

namespace {

// The forced processor state of the tests may take AVX2 away; SSE2 is always there on x86-64.
bool UseAvx2() { return platform::CpuHasAvx2(); }

// Asked again on each call rather than held in a static, so a change in what CpuHasAvx2 reports
// takes effect at the next row.
const Kernels& Vector() { return UseAvx2() ? Avx2Kernels() : Sse2Kernels(); }

// Signed, so that a difference of two channels can go below zero before it is weighted and
// shifted.
inline int32_t Ch(uint32_t p, int shift) { return static_cast<int32_t>((p >> shift) & 0xFF); }

// The one-byte counterpart of the saturating vector add and subtract: 200 and 100 sum to 255, and
// 50 less 80 gives 0.
int32_t TargetOf(Target target, int32_t f, int32_t t) {
  switch (target) {
    case Target::kSaturatedSum: return std::min(f + t, 255);
    case Target::kClampedDifference: return std::max(f - t, 0);
    default: return t;
  }
}

}  // namespace

void Lerp(uint8_t* out, const uint8_t* from, const uint8_t* to, std::size_t n, int32_t w, Target target) {
  if (n == 0) return;
  std::size_t i = 0;
  // Outside this range w or 256 − w is negative, which the unsigned 16-bit products of the vector
  // form cannot represent.
  if (w >= 0 && w <= 256) {
    // The bulk loop compares this number with 0 and 1, so the order of the Target enumerators
    // matters.
    const int kind = static_cast<int>(target);
    i = UseAvx2() ? LerpAvx2(out, from, to, n, w, kind) : LerpSse2(out, from, to, n, w, kind);
  }
  for (; i < n; ++i) {
    const int32_t f = from[i];
    // The shift rounds down, also for negative products: f = 10, target 9 and w = 1 give 10 + (−1
    // >> 8) = 9, matching the vector sum 2559 >> 8.
    out[i] = static_cast<uint8_t>(f + ((w * (TargetOf(target, f, to[i]) - f)) >> 8));
  }
}

void Scale(uint8_t* out, const uint8_t* picture, std::size_t n, int32_t a) {
  if (n == 0) return;
  std::size_t i = 0;
  if (a >= 0 && a <= 256) i = UseAvx2() ? ScaleAvx2(out, picture, n, a) : ScaleSse2(out, picture, n, a);
  // A weight above 256 is not clamped; the cast keeps the low byte, so a = 512 on 200 gives 400,
  // stored as 144.
  for (; i < n; ++i) out[i] = static_cast<uint8_t>((a * picture[i]) >> 8);
}

void Rule(uint8_t* out, const uint8_t* from, const uint8_t* to, const uint8_t* rule, std::size_t n, int32_t a) {
  if (n == 0) return;
  // Both ends must be settled before the vector call, which holds the level in a single byte: 256
  // would turn into 0 there.
  if (a < 0) {
    std::memcpy(out, from, n);
    return;
  }
  if (a > 255) {
    std::memcpy(out, to, n);
    return;
  }
  std::size_t i = UseAvx2() ? RuleAvx2(out, from, to, rule, n, a) : RuleSse2(out, from, to, rule, n, a);
  for (; i < n; ++i) out[i] = a < rule[i] ? from[i] : to[i];
}

void SoftRule(uint8_t* out, const uint8_t* from, const uint8_t* to, const uint8_t* rule, std::size_t n, int32_t a,
              int32_t cap) {
  if (n == 0) return;
  // Below 0 every byte keeps from and above 383 every weight is the cap, as the formula gives.
  const int32_t clamped = std::clamp(a, -1, 384);
  std::size_t i = UseAvx2() ? SoftRuleAvx2(out, from, to, rule, n, clamped, cap)
                            : SoftRuleSse2(out, from, to, rule, n, clamped, cap);
  for (; i < n; ++i) {
    // With a = 100, rule 150 and cap 256, d is 50, so f = 40 and t = 240 give 40 + (10000 >> 8) =
    // 79. The cap is not checked here and must lie in 0..256 for the vector weights.
    const int32_t f = from[i], d = 2 * clamped - rule[i];
    out[i] = d < 0 ? from[i] : static_cast<uint8_t>(f + ((std::min(d, cap) * (to[i] - f)) >> 8));
  }
}

void MixColour(uint32_t* out, const uint32_t* from, const uint32_t* to, std::size_t n, int32_t w) {
  std::size_t i = w >= 0 && w <= 256 ? Vector().mixColour(out, from, to, n, w) : 0;
  for (; i < n; ++i) {
    // Alpha comes from what out already holds, so the row must be initialised before the call.
    uint32_t v = out[i] & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const int32_t f = Ch(from[i], shift);
      v |= static_cast<uint32_t>(static_cast<uint8_t>(f + ((w * (Ch(to[i], shift) - f)) >> 8))) << shift;
    }
    out[i] = v;
  }
}

void MixWeighted(uint32_t* out, const uint32_t* from, const uint32_t* to, const uint16_t* weights,
                 const uint16_t* keep, std::size_t n) {
  std::size_t i = Vector().mixWeighted(out, from, to, weights, keep, n);
  for (; i < n; ++i) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const int32_t f = Ch(from[i], 8 * k), w = weights[4 * i + k];
      // The tail takes any nonzero keep as set, while the vector select works on the mask's own
      // bits; only 0 and 0xFFFF give the same result in both.
      const int32_t b = keep[4 * i + k] ? Ch(out[i], 8 * k) : f + ((w * (Ch(to[i], 8 * k) - f)) >> 8);
      v |= static_cast<uint32_t>(static_cast<uint8_t>(b)) << (8 * k);
    }
    out[i] = v;
  }
}

void GreyMix(uint32_t* out, const uint32_t* picture, std::size_t n, int32_t a) {
  std::size_t i = a >= 0 && a <= 256 ? Vector().greyMix(out, picture, n, a) : 0;
  for (; i < n; ++i) {
    // The pixel is read whole before out is written, which is what lets out be the picture.
    const uint32_t p = picture[i];
    // The weights add up to 7, so white stays 255; B = 10, G = 20, R = 30 give 150 / 7 = 21.
    const int32_t g = (Ch(p, 0) + 4 * Ch(p, 8) + 2 * Ch(p, 16)) / 7;
    uint32_t v = out[i] & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const int32_t c = Ch(p, shift);
      v |= static_cast<uint32_t>(static_cast<uint8_t>(c + ((a * (g - c)) >> 8))) << shift;
    }
    out[i] = v;
  }
}

void Darken255(uint8_t* out, const uint8_t* in, std::size_t n, int32_t level) {
  // Levels 0 and 255 are left to the scalar formula, which gives black bytes and an unchanged
  // copy.
  std::size_t i = level >= 1 && level <= 254 ? Vector().darken255(out, in, n, level) : 0;
  for (; i < n; ++i) out[i] = static_cast<uint8_t>(in[i] * level / 255);
}

// For a count of 2^pre × odd and sums up to 255 × count: with m = ceil(2^p / odd) below 65536 and
// e = m × odd − 2^p, floor(n × m / 2^p) is floor(n / odd) for every n with n × e < 2^p, so
// checking the largest n (255 × odd) is enough. Otherwise, Granlund and Montgomery: l =
// ceil(log2 count), multiplier floor(65536 × (2^l − count) / count) + 1 and the quotient
// (t + ((sum − t) >> 1)) >> (l − 1), t the high half of sum × multiplier.
Divisor Divisor::For(int32_t count, bool mmx) {
  Divisor d;
  // Besides skipping a needless division, this keeps 0 away from the divisions below and from the
  // loop that strips factors of two, which would find no set bit.
  if (count <= 1) return d;
  if (mmx) {
    d.kind = kMmx;
    // The reciprocal is rounded down, so exact multiples can come out one short: for count 3 it is
    // 21845, and a sum of 3 gives 65535 >> 16 = 0.
    d.multiplier = static_cast<uint16_t>(65536 / count);
    return d;
  }
  int32_t pre = 0;
  while (((count >> pre) & 1) == 0) ++pre;
  const uint64_t odd = static_cast<uint64_t>(count >> pre), largest = 255 * odd;
  if (odd == 1) {
    d.kind = kShift;
    d.pre = pre;
    return d;
  }
  // Takes the smallest shift that passes. For count 12, pre is 2 and odd is 3; k = 0 gives m =
  // 21846 with an excess of 2, and 2 × 765 is below 65536, so it is accepted. A sum of 3060 then
  // becomes 765 and finally 255.
  for (int32_t k = 0; k <= 16; ++k) {
    const uint64_t power = uint64_t{1} << (16 + k), m = (power + odd - 1) / odd;
    // m only grows with k, so once it no longer fits the 16-bit multiplier no later k can help.
    if (m >= 65536) break;
    if ((m * odd - power) * largest < power) {
      d.kind = kMultiplyShift;
      d.multiplier = static_cast<uint16_t>(m);
      d.pre = pre;
      d.shift = k;
      return d;
    }
  }
  int32_t l = 0;
  while ((1 << l) < count) ++l;
  d.kind = kExact;
  d.multiplier = static_cast<uint16_t>((uint64_t{65536} * static_cast<uint64_t>((1 << l) - count)) / static_cast<uint64_t>(count) + 1);
  // Powers of two have returned already, so count is at least 3 and l at least 2, which keeps the
  // shift positive.
  d.shift = l - 1;
  return d;
}

void PrefixPixels(uint16_t* prefix, const uint32_t* pixels, std::size_t n) {
  // The vector kernel reads its starting total from this first entry, so it must be cleared before
  // the call.
  std::fill_n(prefix, 4, uint16_t{0});
  std::size_t i = Vector().prefixPixels(prefix, pixels, n);
  for (; i < n; ++i)
    for (int k = 0; k < 4; ++k)
      prefix[4 * (i + 1) + k] = static_cast<uint16_t>(prefix[4 * i + k] + Ch(pixels[i], 8 * k));
}

void PrefixLanes(uint16_t* prefix, const uint16_t* lanes, std::size_t n) {
  std::fill_n(prefix, 4, uint16_t{0});
  std::size_t i = Vector().prefixLanes(prefix, lanes, n);
  // The tail continues from the last entry the vector part stored; wrapping is harmless, since
  // 65500 plus 100 is stored as 64 and 64 − 65500 is again 100 modulo 65536.
  for (; i < n; ++i)
    for (int k = 0; k < 4; ++k) prefix[4 * (i + 1) + k] = static_cast<uint16_t>(prefix[4 * i + k] + lanes[4 * i + k]);
}

void Divide(uint32_t* out, const uint16_t* hi, const uint16_t* lo, std::size_t n, const Divisor& d, bool colourOnly) {
  std::size_t i = Vector().divide(out, hi, lo, n, d, colourOnly);
  for (; i < n; ++i) {
    uint32_t v = 0;
    for (int k = 0; k < (colourOnly ? 3 : 4); ++k) {
      // The cast undoes any wrap between the two prefix entries. The sum must keep the Divisor
      // bound, or the quotient could pass 255 and spill into the next channel.
      const uint32_t sum = static_cast<uint16_t>(hi[4 * i + k] - (lo ? lo[4 * i + k] : 0));
      v |= d.Of(sum) << (8 * k);
    }
    out[i] = v;
  }
}

void ColumnSums(uint16_t* sums, const uint32_t* add, const uint32_t* subtract, std::size_t n) {
  std::size_t i = Vector().columnSums(sums, add, subtract, n);
  for (; i < n; ++i)
    for (int k = 0; k < 4; ++k) {
      // Updates the running sums in place, so a box can move down one row by adding the entering
      // row and subtracting the leaving one.
      int32_t v = sums[4 * i + k];
      if (add) v += Ch(add[i], 8 * k);
      if (subtract) v -= Ch(subtract[i], 8 * k);
      sums[4 * i + k] = static_cast<uint16_t>(v);
    }
}

std::size_t MagnifyRow(uint32_t* out, const uint32_t* magnified, const uint32_t* base, const uint32_t* weights,
                       std::size_t n, int32_t level, bool mmx) {
  // Unlike the other kernels this one has no scalar tail: for a level out of range it writes
  // nothing, and the caller must finish from the returned index.
  if (level < 1 || level > 255) return 0;
  return Vector().magnifyRow(out, magnified, base, weights, n, level, mmx);
}

}  // namespace effect_rows
