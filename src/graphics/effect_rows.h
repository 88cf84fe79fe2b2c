// The row kernels under the transitions and the screen filters: byte-wise blends over n bytes of
// 32-bit pixels (all four bytes of a pixel alike), colour mixes and box sums over n pixels. Each
// reproduces its formula exactly for every weight; SSE2 or AVX2 (chosen at run time) does the
// bulk and the tail runs the formula one byte or one pixel at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace effect_rows {

// What the blend moves each "from" byte f toward.
enum class Target { kTo, kSaturatedSum, kClampedDifference };

// out = f + ((w × (v − f)) >> 8), v the target of f and t.
void Lerp(uint8_t* out, const uint8_t* from, const uint8_t* to, std::size_t n, int32_t w, Target target);
// out = (a × p) >> 8.
void Scale(uint8_t* out, const uint8_t* picture, std::size_t n, int32_t a);
// out = from where a < rule, else to.
void Rule(uint8_t* out, const uint8_t* from, const uint8_t* to, const uint8_t* rule, std::size_t n, int32_t a);
// out = f + ((w × (t − f)) >> 8) with w = min(2a − rule, cap) where 2a ≥ rule, else f.
void SoftRule(uint8_t* out, const uint8_t* from, const uint8_t* to, const uint8_t* rule, std::size_t n, int32_t a,
              int32_t cap);

// Blue, green and red of out become f + ((w × (t − f)) >> 8); out keeps its alpha.
void MixColour(uint32_t* out, const uint32_t* from, const uint32_t* to, std::size_t n, int32_t w);
// Every byte of out becomes f + ((w × (t − f)) >> 8) with w from weights (0..256, four a pixel),
// or keeps its value where keep holds 0xFFFF for that byte.
void MixWeighted(uint32_t* out, const uint32_t* from, const uint32_t* to, const uint16_t* weights,
                 const uint16_t* keep, std::size_t n);
// g = (B + 4G + 2R) / 7; blue, green and red of out become c + ((a × (g − c)) >> 8) and out keeps
// its alpha (a = 256 gives g itself). out may be the picture.
void GreyMix(uint32_t* out, const uint32_t* picture, std::size_t n, int32_t a);
// Every byte c becomes c × level / 255 (integer division). out may be in.
void Darken255(uint8_t* out, const uint8_t* in, std::size_t n, int32_t level);

// Division of the 16-bit lane sums of a box of bytes by its pixel count: exact (sum / count), or
// the MMX rounding (sum × floor(65536 / count)) >> 16. Every sum must be at most 255 × count, as
// the sum of count bytes is: with that bound most counts divide exactly by a shift, or by a shift,
// a multiply-high and a shift (count = 2^pre × odd part); the rest take the multiply-high division
// of Granlund and Montgomery, exact for any 16-bit sum.
struct Divisor {
  enum Kind : int32_t { kIdentity, kShift, kMultiplyShift, kExact, kMmx };
  int32_t kind = kIdentity;
  uint16_t multiplier = 0;
  int32_t pre = 0, shift = 0;
  static Divisor For(int32_t count, bool mmx);
  uint32_t Of(uint32_t sum) const {
    switch (kind) {
      case kIdentity: return sum;
      case kShift: return sum >> pre;
      case kMultiplyShift: return (((sum >> pre) * multiplier) >> 16) >> shift;
      case kMmx: return (sum * multiplier) >> 16;
      default: {
        const uint32_t t = (sum * multiplier) >> 16;
        return (t + ((sum - t) >> 1)) >> shift;
      }
    }
  }
};

// prefix holds n + 1 pixels of four 16-bit lanes: prefix[0] = 0 and prefix[k + 1] = prefix[k] +
// pixel k, modulo 65536, so that the difference of two entries is the exact sum of the pixels
// between them while that sum stays below 65536.
void PrefixPixels(uint16_t* prefix, const uint32_t* pixels, std::size_t n);
void PrefixLanes(uint16_t* prefix, const uint16_t* lanes, std::size_t n);
// One pixel of Divide below, for the few at the cut edges of a box.
inline uint32_t DivideOne(const uint16_t* hi, const uint16_t* lo, const Divisor& d, bool colourOnly) {
  uint32_t v = 0;
  for (int k = 0; k < (colourOnly ? 3 : 4); ++k) v |= d.Of(static_cast<uint16_t>(hi[k] - lo[k])) << (8 * k);
  return v;
}
// out pixel k = (hi[k] − lo[k]) / d per lane, lo null for none; colourOnly writes alpha 0.
void Divide(uint32_t* out, const uint16_t* hi, const uint16_t* lo, std::size_t n, const Divisor& d, bool colourOnly);
// sums += add − subtract, four 16-bit lanes a pixel; either row may be null.
void ColumnSums(uint16_t* sums, const uint32_t* add, const uint32_t* subtract, std::size_t n);

// One row of the magnify fade, 1 ≤ level ≤ 255, magnified the row of magnified pixels already
// gathered, in the plain form (blue, green and red; out keeps its alpha) or the MMX form (all
// four channels); returns the pixels done, the rest left to the caller.
std::size_t MagnifyRow(uint32_t* out, const uint32_t* magnified, const uint32_t* base, const uint32_t* weights,
                       std::size_t n, int32_t level, bool mmx);

// The vector builds of the kernels above; each returns the pixels or bytes it did.
struct Kernels {
  std::size_t (*mixColour)(uint32_t*, const uint32_t*, const uint32_t*, std::size_t, int32_t);
  std::size_t (*mixWeighted)(uint32_t*, const uint32_t*, const uint32_t*, const uint16_t*, const uint16_t*,
                             std::size_t);
  std::size_t (*greyMix)(uint32_t*, const uint32_t*, std::size_t, int32_t);
  std::size_t (*darken255)(uint8_t*, const uint8_t*, std::size_t, int32_t);
  std::size_t (*prefixPixels)(uint16_t*, const uint32_t*, std::size_t);
  std::size_t (*prefixLanes)(uint16_t*, const uint16_t*, std::size_t);
  std::size_t (*divide)(uint32_t*, const uint16_t*, const uint16_t*, std::size_t, const Divisor&, bool);
  std::size_t (*columnSums)(uint16_t*, const uint32_t*, const uint32_t*, std::size_t);
  std::size_t (*magnifyRow)(uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, std::size_t, int32_t, bool);
};
const Kernels& Sse2Kernels();
const Kernels& Avx2Kernels();

}  // namespace effect_rows
