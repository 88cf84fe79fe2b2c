// The byte-wise transition blends written once over a small vector interface and compiled for
// SSE2 (16 bytes a step) and AVX2 (32 bytes). Included by effect_rows_sse2.cpp and
// effect_rows_avx2.cpp only, everything in an unnamed namespace so the two builds never meet.
#pragma once

#include <immintrin.h>
#include <stdint.h>

#include <cstddef>
#include <cstring>

#include "graphics/effect_rows.h"

namespace {

using effect_rows::Divisor;

#if defined(GVXX_EFFECT_AVX2)
struct V {
  using T = __m256i;
  static constexpr std::size_t kBytes = 32;
  static T Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const T*>(p)); }
  static void Store(uint8_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<T*>(p), v); }
  static T Zero() { return _mm256_setzero_si256(); }
  static T Set16(int v) { return _mm256_set1_epi16(static_cast<int16_t>(v)); }
  static T Set8(int v) { return _mm256_set1_epi8(static_cast<char>(v)); }
  static T Lo8(T a) { return _mm256_unpacklo_epi8(a, Zero()); }
  static T Hi8(T a) { return _mm256_unpackhi_epi8(a, Zero()); }
  static T Pack(T lo, T hi) { return _mm256_packus_epi16(lo, hi); }
  static T Mul16(T a, T b) { return _mm256_mullo_epi16(a, b); }
  static T Add16(T a, T b) { return _mm256_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
  static T Min16(T a, T b) { return _mm256_min_epi16(a, b); }
  static T Max16(T a, T b) { return _mm256_max_epi16(a, b); }
  static T Srl16x8(T a) { return _mm256_srli_epi16(a, 8); }
  static T AddSat8(T a, T b) { return _mm256_adds_epu8(a, b); }
  static T SubSat8(T a, T b) { return _mm256_subs_epu8(a, b); }
  static T Eq8(T a, T b) { return _mm256_cmpeq_epi8(a, b); }
  static T Select(T mask, T yes, T no) { return _mm256_blendv_epi8(no, yes, mask); }
  static T Set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
  // Blue, green and red of pixels held as four 16-bit lanes.
  static T ColourLanes() { return _mm256_set1_epi64x(0x0000FFFFFFFFFFFFll); }
  // B + 4G + 2R of every pixel, in its 32-bit lane.
  static T GreySum(T p) {
    return _mm256_madd_epi16(_mm256_maddubs_epi16(p, _mm256_set1_epi32(0x00020401)), _mm256_set1_epi16(1));
  }
  // The low byte of every 32-bit lane copied into blue, green and red, alpha 0.
  static T GreyPixels(T g) {
    return _mm256_shuffle_epi8(g, _mm256_setr_epi8(0, 0, 0, -128, 4, 4, 4, -128, 8, 8, 8, -128, 12, 12, 12, -128, 0, 0, 0,
                                                   -128, 4, 4, 4, -128, 8, 8, 8, -128, 12, 12, 12, -128));
  }
  static T And(T a, T b) { return _mm256_and_si256(a, b); }
  static T AndNot(T a, T b) { return _mm256_andnot_si256(a, b); }  // ~a & b
  static T Or(T a, T b) { return _mm256_or_si256(a, b); }
  template <int k> static T Srli32(T a) { return _mm256_srli_epi32(a, k); }
  template <int k> static T Slli32(T a) { return _mm256_slli_epi32(a, k); }
  template <int k> static T Srli16(T a) { return _mm256_srli_epi16(a, k); }
  static T Add32(T a, T b) { return _mm256_add_epi32(a, b); }
  static T MulHi16(T a, T b) { return _mm256_mulhi_epu16(a, b); }
  static T Srl16(T a, int k) { return _mm256_srl_epi16(a, _mm_cvtsi32_si128(k)); }
  // Half a vector of bytes as 16-bit lanes in memory order, and back.
  static T Widen(const uint8_t* p) { return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); }
  static void StoreNarrow(uint8_t* p, T v) {
    const T packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), _MM_SHUFFLE(3, 1, 2, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
  }
  // Running sums of pixels held as four 16-bit lanes each: every pixel of v gets the ones
  // before it in v and carry (the total so far, in every pixel); carry becomes the new total.
  // Only one addition a step lies on the chain through carry.
  static T Prefix(T v, T& carry) {
    T y = _mm256_add_epi16(v, _mm256_slli_si256(v, 8));
    y = _mm256_add_epi16(y, _mm256_blend_epi32(Zero(), _mm256_permute4x64_epi64(y, _MM_SHUFFLE(1, 1, 1, 1)), 0xF0));
    const T out = _mm256_add_epi16(y, carry);
    carry = _mm256_add_epi16(carry, _mm256_permute4x64_epi64(y, _MM_SHUFFLE(3, 3, 3, 3)));
    return out;
  }
};
#else
struct V {
  using T = __m128i;
  static constexpr std::size_t kBytes = 16;
  static T Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const T*>(p)); }
  static void Store(uint8_t* p, T v) { _mm_storeu_si128(reinterpret_cast<T*>(p), v); }
  static T Zero() { return _mm_setzero_si128(); }
  static T Set16(int v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
  static T Set8(int v) { return _mm_set1_epi8(static_cast<char>(v)); }
  static T Lo8(T a) { return _mm_unpacklo_epi8(a, Zero()); }
  static T Hi8(T a) { return _mm_unpackhi_epi8(a, Zero()); }
  static T Pack(T lo, T hi) { return _mm_packus_epi16(lo, hi); }
  static T Mul16(T a, T b) { return _mm_mullo_epi16(a, b); }
  static T Add16(T a, T b) { return _mm_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm_sub_epi16(a, b); }
  static T Min16(T a, T b) { return _mm_min_epi16(a, b); }
  static T Max16(T a, T b) { return _mm_max_epi16(a, b); }
  static T Srl16x8(T a) { return _mm_srli_epi16(a, 8); }
  static T AddSat8(T a, T b) { return _mm_adds_epu8(a, b); }
  static T SubSat8(T a, T b) { return _mm_subs_epu8(a, b); }
  static T Eq8(T a, T b) { return _mm_cmpeq_epi8(a, b); }
  static T Select(T mask, T yes, T no) { return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no)); }
  static T Set32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
  static T ColourLanes() { return _mm_set1_epi64x(0x0000FFFFFFFFFFFFll); }
  static T GreySum(T p) {
    const T mask = _mm_set1_epi32(0xFF);
    return _mm_add_epi32(_mm_add_epi32(_mm_and_si128(p, mask), _mm_slli_epi32(_mm_and_si128(_mm_srli_epi32(p, 8), mask), 2)),
                         _mm_slli_epi32(_mm_and_si128(_mm_srli_epi32(p, 16), mask), 1));
  }
  static T GreyPixels(T g) { return _mm_or_si128(_mm_or_si128(g, _mm_slli_epi32(g, 8)), _mm_slli_epi32(g, 16)); }
  static T And(T a, T b) { return _mm_and_si128(a, b); }
  static T AndNot(T a, T b) { return _mm_andnot_si128(a, b); }
  static T Or(T a, T b) { return _mm_or_si128(a, b); }
  template <int k> static T Srli32(T a) { return _mm_srli_epi32(a, k); }
  template <int k> static T Slli32(T a) { return _mm_slli_epi32(a, k); }
  template <int k> static T Srli16(T a) { return _mm_srli_epi16(a, k); }
  static T Add32(T a, T b) { return _mm_add_epi32(a, b); }
  static T MulHi16(T a, T b) { return _mm_mulhi_epu16(a, b); }
  static T Srl16(T a, int k) { return _mm_srl_epi16(a, _mm_cvtsi32_si128(k)); }
  static T Widen(const uint8_t* p) { return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), Zero()); }
  static void StoreNarrow(uint8_t* p, T v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v)); }
  static T Prefix(T v, T& carry) {
    const T y = _mm_add_epi16(v, _mm_slli_si128(v, 8));
    const T out = _mm_add_epi16(y, carry);
    carry = _mm_add_epi16(carry, _mm_shuffle_epi32(y, _MM_SHUFFLE(3, 2, 3, 2)));
    return out;
  }
};
#endif

using T = V::T;

// (f × (256 − w) + v × w) >> 8 in unsigned 16-bit lanes: with 0 ≤ w ≤ 256 no term passes 65280,
// and it equals f + ((w × (v − f)) >> 8) since 256 f is a whole multiple of 256.
inline T Mix(T f, T v, T w, T inverse) {
  return V::Srl16x8(V::Add16(V::Mul16(f, inverse), V::Mul16(v, w)));
}

// The bulk of each blend: whole vectors only; returns the bytes done. Weights are in range.
std::size_t LerpBulk(uint8_t* out, const uint8_t* from, const uint8_t* to, std::size_t n, int32_t weight, int target) {
  const T w = V::Set16(weight), inverse = V::Set16(256 - weight);
  std::size_t i = 0;
  for (; i + V::kBytes <= n; i += V::kBytes) {
    const T f = V::Load(from + i), t = V::Load(to + i);
    const T v = target == 0 ? t : target == 1 ? V::AddSat8(f, t) : V::SubSat8(f, t);
    V::Store(out + i, V::Pack(Mix(V::Lo8(f), V::Lo8(v), w, inverse), Mix(V::Hi8(f), V::Hi8(v), w, inverse)));
  }
  return i;
}

std::size_t ScaleBulk(uint8_t* out, const uint8_t* picture, std::size_t n, int32_t a) {
  const T w = V::Set16(a);
  std::size_t i = 0;
  for (; i + V::kBytes <= n; i += V::kBytes) {
    const T p = V::Load(picture + i);
    V::Store(out + i, V::Pack(V::Srl16x8(V::Mul16(V::Lo8(p), w)), V::Srl16x8(V::Mul16(V::Hi8(p), w))));
  }
  return i;
}

// a in 0..255: a byte takes to where rule ≤ a, that is where rule − a saturates to 0.
std::size_t RuleBulk(uint8_t* out, const uint8_t* from, const uint8_t* to, const uint8_t* rule, std::size_t n, int32_t a) {
  const T level = V::Set8(a), zero = V::Zero();
  std::size_t i = 0;
  for (; i + V::kBytes <= n; i += V::kBytes) {
    const T toMask = V::Eq8(V::SubSat8(V::Load(rule + i), level), zero);
    V::Store(out + i, V::Select(toMask, V::Load(to + i), V::Load(from + i)));
  }
  return i;
}

// a in −1..384, so 2a − rule fits 16-bit lanes and clamping it to 0..cap gives the formula's
// weight (a weight of 0 leaves f, as 2a < rule does).
std::size_t SoftRuleBulk(uint8_t* out, const uint8_t* from, const uint8_t* to, const uint8_t* rule, std::size_t n,
                         int32_t a, int32_t cap) {
  const T twoA = V::Set16(2 * a), top = V::Set16(cap), zero = V::Zero(), k256 = V::Set16(256);
  std::size_t i = 0;
  for (; i + V::kBytes <= n; i += V::kBytes) {
    const T f = V::Load(from + i), t = V::Load(to + i), r = V::Load(rule + i);
    const T wLo = V::Min16(V::Max16(V::Sub16(twoA, V::Lo8(r)), zero), top);
    const T wHi = V::Min16(V::Max16(V::Sub16(twoA, V::Hi8(r)), zero), top);
    V::Store(out + i, V::Pack(Mix(V::Lo8(f), V::Lo8(t), wLo, V::Sub16(k256, wLo)),
                              Mix(V::Hi8(f), V::Hi8(t), wHi, V::Sub16(k256, wHi))));
  }
  return i;
}

// ---------------------------------------------------------------------------------------------
// Pixel kernels: each returns the pixels it did (whole steps only).

constexpr uint32_t kAlphaBytes = 0xFF000000u;

// Blue, green and red of out become f + ((w × (t − f)) >> 8), 0 ≤ w ≤ 256; out keeps its alpha.
std::size_t MixColourBulk(uint32_t* out, const uint32_t* from, const uint32_t* to, std::size_t n, int32_t weight) {
  const T w = V::Set16(weight), inverse = V::Set16(256 - weight), alpha = V::Set32(kAlphaBytes);
  constexpr std::size_t kStep = V::kBytes / 4;
  auto b = [](const uint32_t* p) { return reinterpret_cast<const uint8_t*>(p); };
  std::size_t i = 0;
  for (; i + kStep <= n; i += kStep) {
    const T f = V::Load(b(from + i)), t = V::Load(b(to + i)), o = V::Load(b(out + i));
    const T mixed = V::Pack(Mix(V::Lo8(f), V::Lo8(t), w, inverse), Mix(V::Hi8(f), V::Hi8(t), w, inverse));
    V::Store(reinterpret_cast<uint8_t*>(out + i), V::Select(alpha, o, mixed));
  }
  return i;
}

// Every byte of out becomes f + ((w × (t − f)) >> 8) with w from weights (0..256, one per byte),
// or keeps its value where keep holds 0xFFFF for it.
std::size_t MixWeightedBulk(uint32_t* out, const uint32_t* from, const uint32_t* to, const uint16_t* weights,
                            const uint16_t* keep, std::size_t n) {
  const T k256 = V::Set16(256);
  constexpr std::size_t kStep = V::kBytes / 8;
  auto b = [](const void* p) { return static_cast<const uint8_t*>(p); };
  std::size_t i = 0;
  for (; i + kStep <= n; i += kStep) {
    const T w = V::Load(b(weights + 4 * i)), m = V::Load(b(keep + 4 * i));
    const T mixed = Mix(V::Widen(b(from + i)), V::Widen(b(to + i)), w, V::Sub16(k256, w));
    V::StoreNarrow(reinterpret_cast<uint8_t*>(out + i), V::Select(m, V::Widen(b(out + i)), mixed));
  }
  return i;
}

// g = (B + 4G + 2R) / 7 as (sum × 9363) >> 16 (exact for every sum up to 1785); blue, green and
// red of out become c + ((a × (g − c)) >> 8), 0 ≤ a ≤ 256 (256: g itself, so no mix), and out
// keeps its alpha. out may be the picture itself.
template <bool kWhole>
std::size_t GreyRun(uint32_t* out, const uint32_t* picture, std::size_t n, int32_t a) {
  const T alpha = V::Set32(kAlphaBytes), seventh = V::Set32(9363);
  const T w = V::Set16(a), inverse = V::Set16(256 - a);
  constexpr std::size_t kStep = V::kBytes / 4;
  auto b = [](const uint32_t* p) { return reinterpret_cast<const uint8_t*>(p); };
  std::size_t i = 0;
  for (; i + kStep <= n; i += kStep) {
    const T p = V::Load(b(picture + i)), o = V::Load(b(out + i));
    const T grey = V::GreyPixels(V::MulHi16(V::GreySum(p), seventh));
    const T mixed =
        kWhole ? grey : V::Pack(Mix(V::Lo8(p), V::Lo8(grey), w, inverse), Mix(V::Hi8(p), V::Hi8(grey), w, inverse));
    V::Store(reinterpret_cast<uint8_t*>(out + i), V::Select(alpha, o, mixed));
  }
  return i;
}

std::size_t GreyMixBulk(uint32_t* out, const uint32_t* picture, std::size_t n, int32_t a) {
  return a == 256 ? GreyRun<true>(out, picture, n, a) : GreyRun<false>(out, picture, n, a);
}

// Every byte c becomes c × level / 255 (1 ≤ level ≤ 254): the division is (t + 1 + (t >> 8)) >> 8,
// exact for every product t below 65535.
std::size_t Darken255Bulk(uint8_t* out, const uint8_t* in, std::size_t n, int32_t level) {
  const T l = V::Set16(level), one = V::Set16(1);
  auto scale = [&](T c) {
    const T t = V::Mul16(c, l);
    return V::Srl16x8(V::Add16(V::Add16(t, one), V::Srl16x8(t)));
  };
  std::size_t i = 0;
  for (; i + V::kBytes <= n; i += V::kBytes) {
    const T c = V::Load(in + i);
    V::Store(out + i, V::Pack(scale(V::Lo8(c)), scale(V::Hi8(c))));
  }
  return i;
}

// prefix[k + 1] = prefix[k] + pixel k, four 16-bit lanes a pixel, modulo 65536: a difference of
// two entries is the exact sum of the pixels between them while that stays below 65536.
// prefix[0] holds the total before the first pixel.
std::size_t PrefixPixelsBulk(uint16_t* prefix, const uint32_t* pixels, std::size_t n) {
  constexpr std::size_t kStep = V::kBytes / 8;
  T carry = V::Zero();
  std::memcpy(&carry, prefix, 8);
  carry = V::Prefix(V::Zero(), carry);  // the total in every pixel
  std::size_t i = 0;
  for (; i + kStep <= n; i += kStep)
    V::Store(reinterpret_cast<uint8_t*>(prefix + 4 * (i + 1)),
             V::Prefix(V::Widen(reinterpret_cast<const uint8_t*>(pixels + i)), carry));
  return i;
}

// The same over pixels already held as 16-bit lanes.
std::size_t PrefixLanesBulk(uint16_t* prefix, const uint16_t* lanes, std::size_t n) {
  constexpr std::size_t kStep = V::kBytes / 8;
  T carry = V::Zero();
  std::memcpy(&carry, prefix, 8);
  carry = V::Prefix(V::Zero(), carry);
  std::size_t i = 0;
  for (; i + kStep <= n; i += kStep)
    V::Store(reinterpret_cast<uint8_t*>(prefix + 4 * (i + 1)),
             V::Prefix(V::Load(reinterpret_cast<const uint8_t*>(lanes + 4 * i)), carry));
  return i;
}

// The quotient for one kind of divisor; multiplier and shifts are held in registers, since out
// may alias a Divisor as far as the compiler knows.
template <int kKind>
inline T DivideLanes(T n, T multiplier, int pre, int shift) {
  switch (kKind) {
    case Divisor::kIdentity: return n;
    case Divisor::kShift: return V::Srl16(n, pre);
    case Divisor::kMultiplyShift: return V::Srl16(V::MulHi16(V::Srl16(n, pre), multiplier), shift);
    case Divisor::kMmx: return V::MulHi16(n, multiplier);
    default: {
      const T t = V::MulHi16(n, multiplier);
      return V::Srl16(V::Add16(t, V::Srli16<1>(V::Sub16(n, t))), shift);
    }
  }
}

template <int kKind, bool kDifference>
std::size_t DivideRun(uint32_t* out, const uint16_t* hi, const uint16_t* lo, std::size_t n, T multiplier, int pre,
                      int shift, T lanes) {
  constexpr std::size_t kStep = V::kBytes / 8;
  std::size_t i = 0;
  for (; i + kStep <= n; i += kStep) {
    T sum = V::Load(reinterpret_cast<const uint8_t*>(hi + 4 * i));
    if (kDifference) sum = V::Sub16(sum, V::Load(reinterpret_cast<const uint8_t*>(lo + 4 * i)));
    V::StoreNarrow(reinterpret_cast<uint8_t*>(out + i), V::And(DivideLanes<kKind>(sum, multiplier, pre, shift), lanes));
  }
  return i;
}

template <int kKind>
std::size_t DivideKind(uint32_t* out, const uint16_t* hi, const uint16_t* lo, std::size_t n, const Divisor& d, T lanes) {
  const T multiplier = V::Set16(d.multiplier);
  const int pre = d.pre, shift = d.shift;
  return lo ? DivideRun<kKind, true>(out, hi, lo, n, multiplier, pre, shift, lanes)
            : DivideRun<kKind, false>(out, hi, lo, n, multiplier, pre, shift, lanes);
}

// out pixel k = (hi[k] − lo[k]) / d per lane (lo may be null for 0); colourOnly clears alpha.
std::size_t DivideBulk(uint32_t* out, const uint16_t* hi, const uint16_t* lo, std::size_t n, const Divisor& d,
                       bool colourOnly) {
  const T lanes = colourOnly ? V::ColourLanes() : V::Set16(-1);
  switch (d.kind) {
    case Divisor::kIdentity: return DivideKind<Divisor::kIdentity>(out, hi, lo, n, d, lanes);
    case Divisor::kShift: return DivideKind<Divisor::kShift>(out, hi, lo, n, d, lanes);
    case Divisor::kMultiplyShift: return DivideKind<Divisor::kMultiplyShift>(out, hi, lo, n, d, lanes);
    case Divisor::kMmx: return DivideKind<Divisor::kMmx>(out, hi, lo, n, d, lanes);
    default: return DivideKind<Divisor::kExact>(out, hi, lo, n, d, lanes);
  }
}

// sums += add − subtract per lane (either may be null).
std::size_t ColumnSumsBulk(uint16_t* sums, const uint32_t* add, const uint32_t* subtract, std::size_t n) {
  constexpr std::size_t kStep = V::kBytes / 8;
  std::size_t i = 0;
  auto b = [](const uint32_t* p) { return reinterpret_cast<const uint8_t*>(p); };
  for (; i + kStep <= n; i += kStep) {
    uint8_t* s = reinterpret_cast<uint8_t*>(sums + 4 * i);
    T v = V::Load(s);
    if (add) v = V::Add16(v, V::Widen(b(add + i)));
    if (subtract) v = V::Sub16(v, V::Widen(b(subtract + i)));
    V::Store(s, v);
  }
  return i;
}

// One row of the magnify fade, 1 ≤ level ≤ 255. m is the magnified pixel (gathered into a row by
// the caller), b the base pixel, wc the weights pixel:
// plain: bright = m + trunc((255 − m) × 102 / 255), w = trunc(level × wc / 255), blue, green and
// red b + (((bright − b) × w) >> 8), alpha of out kept; MMX: bright = m + (((255 − m) × 102) >> 8),
// w = (level × wc) >> 8, every channel (bright × w + b × (255 − w)) >> 8. Each division by 255
// here is a multiply-high by ceil(k × 65536 / 255), exact for every byte (k ≤ 254; level 255
// takes wc itself).
std::size_t MagnifyRowBulk(uint32_t* out, const uint32_t* magnified, const uint32_t* base, const uint32_t* weights,
                           std::size_t n, int32_t level, bool mmx) {
  constexpr std::size_t kStep = V::kBytes / 8;
  const T k255 = V::Set16(255), k256 = V::Set16(256);
  const T lift = V::Set16(mmx ? 102 * 256 : 26215);
  const T weigh = V::Set16(mmx ? level * 256 : (level * 65536 + 254) / 255);
  const bool whole = !mmx && level == 255;
  const T alpha = V::AndNot(V::ColourLanes(), V::Set16(-1));
  auto b8 = [](const void* p) { return static_cast<const uint8_t*>(p); };
  std::size_t i = 0;
  for (; i + kStep <= n; i += kStep) {
    const T m = V::Widen(b8(magnified + i));
    const T b = V::Widen(b8(base + i)), wc = V::Widen(b8(weights + i));
    const T bright = V::Add16(m, V::MulHi16(V::Sub16(k255, m), lift));
    const T w = whole ? wc : V::MulHi16(wc, weigh);
    T v;
    if (mmx) {
      v = V::Srl16x8(V::Add16(V::Mul16(bright, w), V::Mul16(b, V::Sub16(k255, w))));
    } else {
      v = V::Srl16x8(V::Add16(V::Mul16(b, V::Sub16(k256, w)), V::Mul16(bright, w)));
      const T o = V::Widen(b8(out + i));
      v = V::Select(alpha, o, v);
    }
    V::StoreNarrow(reinterpret_cast<uint8_t*>(out + i), v);
  }
  return i;
}

}  // namespace
