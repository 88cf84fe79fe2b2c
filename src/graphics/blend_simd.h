// The SIMD row kernels, written once over a small vector interface and compiled twice: for SSE2
// (4 pixels a step) and AVX2 (8 pixels). Every step reproduces the plain formulas bit for bit;
// the tails go to the plain kernels. Included by blend_sse2.cpp and blend_avx2.cpp only, with
// everything in an unnamed namespace so that the two builds never meet at link time.
#pragma once

#include <immintrin.h>
#include <stdint.h>

#include "graphics/blend_kernels.h"

namespace {

using blend_kernels::RowParams;

#if defined(GVXX_BLEND_AVX2)
struct V {
  using T = __m256i;
  static constexpr int kPixels = 8;
  static T Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const T*>(p)); }
  static void Store(uint32_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<T*>(p), v); }
  static T Set32(uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
  static T Zero() { return _mm256_setzero_si256(); }
  static T And(T a, T b) { return _mm256_and_si256(a, b); }
  static T Or(T a, T b) { return _mm256_or_si256(a, b); }
  static T AndNot(T a, T b) { return _mm256_andnot_si256(a, b); }
  static T Eq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
  template <int k> static T Srl32(T a) { return _mm256_srli_epi32(a, k); }
  template <int k> static T Sll32(T a) { return _mm256_slli_epi32(a, k); }
  template <int k> static T Srl16(T a) { return _mm256_srli_epi16(a, k); }
  static T Add32(T a, T b) { return _mm256_add_epi32(a, b); }
  static T Add16(T a, T b) { return _mm256_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
  static T Mul16(T a, T b) { return _mm256_mullo_epi16(a, b); }
  static T MulHi16(T a, T b) { return _mm256_mulhi_epu16(a, b); }
  static T Min16(T a, T b) { return _mm256_min_epi16(a, b); }
  static T Max16(T a, T b) { return _mm256_max_epi16(a, b); }
  static T Lo8(T a) { return _mm256_unpacklo_epi8(a, Zero()); }
  static T Hi8(T a) { return _mm256_unpackhi_epi8(a, Zero()); }
  static T Lo32(T a) { return _mm256_unpacklo_epi32(a, a); }
  static T Hi32(T a) { return _mm256_unpackhi_epi32(a, a); }
  static T Pack(T lo, T hi) { return _mm256_packus_epi16(lo, hi); }
  static T AddSat8(T a, T b) { return _mm256_adds_epu8(a, b); }
  static T SubSat8(T a, T b) { return _mm256_subs_epu8(a, b); }
  static T Sub8(T a, T b) { return _mm256_sub_epi8(a, b); }
  static T Min8(T a, T b) { return _mm256_min_epu8(a, b); }
  // True when every bit of mask is set in a.
  static bool HasAll(T a, T mask) { return _mm256_testc_si256(a, mask) != 0; }
  static bool AllZero(T a) { return _mm256_testz_si256(a, a) != 0; }
  static bool AllOnes(T a) { return _mm256_movemask_epi8(a) == -1; }
  static constexpr bool kByteMultiply = true;
  static T Xor(T a, T b) { return _mm256_xor_si256(a, b); }
  // The low byte of each 32-bit lane in all four of its bytes.
  static T SpreadByte(T a) {
    const T control = _mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12,  //
                                       0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12);
    return _mm256_shuffle_epi8(a, control);
  }
  static T InterleaveLo8(T a, T b) { return _mm256_unpacklo_epi8(a, b); }
  static T InterleaveHi8(T a, T b) { return _mm256_unpackhi_epi8(a, b); }
  static T MulAddBytes(T unsignedBytes, T signedBytes) {
    return _mm256_maddubs_epi16(unsignedBytes, signedBytes);
  }
  // b where the top bit of mask's byte is set, a elsewhere.
  static T Select8(T a, T b, T mask) { return _mm256_blendv_epi8(a, b, mask); }
};
#else
struct V {
  using T = __m128i;
  static constexpr int kPixels = 4;
  static T Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const T*>(p)); }
  static void Store(uint32_t* p, T v) { _mm_storeu_si128(reinterpret_cast<T*>(p), v); }
  static T Set32(uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
  static T Zero() { return _mm_setzero_si128(); }
  static T And(T a, T b) { return _mm_and_si128(a, b); }
  static T Or(T a, T b) { return _mm_or_si128(a, b); }
  static T AndNot(T a, T b) { return _mm_andnot_si128(a, b); }
  static T Eq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
  template <int k> static T Srl32(T a) { return _mm_srli_epi32(a, k); }
  template <int k> static T Sll32(T a) { return _mm_slli_epi32(a, k); }
  template <int k> static T Srl16(T a) { return _mm_srli_epi16(a, k); }
  static T Add32(T a, T b) { return _mm_add_epi32(a, b); }
  static T Add16(T a, T b) { return _mm_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm_sub_epi16(a, b); }
  static T Mul16(T a, T b) { return _mm_mullo_epi16(a, b); }
  static T MulHi16(T a, T b) { return _mm_mulhi_epu16(a, b); }
  static T Min16(T a, T b) { return _mm_min_epi16(a, b); }
  static T Max16(T a, T b) { return _mm_max_epi16(a, b); }
  static T Lo8(T a) { return _mm_unpacklo_epi8(a, Zero()); }
  static T Hi8(T a) { return _mm_unpackhi_epi8(a, Zero()); }
  static T Lo32(T a) { return _mm_unpacklo_epi32(a, a); }
  static T Hi32(T a) { return _mm_unpackhi_epi32(a, a); }
  static T Pack(T lo, T hi) { return _mm_packus_epi16(lo, hi); }
  static T AddSat8(T a, T b) { return _mm_adds_epu8(a, b); }
  static T SubSat8(T a, T b) { return _mm_subs_epu8(a, b); }
  static T Sub8(T a, T b) { return _mm_sub_epi8(a, b); }
  static T Min8(T a, T b) { return _mm_min_epu8(a, b); }
  static bool HasAll(T a, T mask) { return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(a, mask), mask)) == 0xFFFF; }
  static bool AllZero(T a) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, Zero())) == 0xFFFF; }
  static bool AllOnes(T a) { return _mm_movemask_epi8(a) == 0xFFFF; }
  static constexpr bool kByteMultiply = false;  // no byte shuffle or byte multiply in SSE2
  static T Xor(T a, T b) { return _mm_xor_si128(a, b); }
  static T SpreadByte(T a) { return a; }
  static T InterleaveLo8(T a, T) { return a; }
  static T InterleaveHi8(T a, T) { return a; }
  static T MulAddBytes(T a, T) { return a; }
  static T Select8(T a, T b, T mask) { return _mm_or_si128(_mm_andnot_si128(mask, a), _mm_and_si128(mask, b)); }
};
#endif

using T = V::T;

// Lanes of a 32-bit value per pixel (at most 255) spread over the pixel's four 16-bit lanes, in
// the order Lo8 and Hi8 unpack pixels.
struct Spread {
  T lo, hi;
  explicit Spread(T a) {
    const T both = V::Or(a, V::Sll32<16>(a));
    lo = V::Lo32(both);
    hi = V::Hi32(both);
  }
};

inline T ColourOf(T out, T d) {
  return V::Or(V::And(out, V::Set32(0x00FFFFFFu)), V::And(d, V::Set32(0xFF000000u)));
}

// The effective alpha of the plain forms: sA at opacity 255, (sA × opacity) >> 8 below (which is
// 0 where sA is 0, so skipping those pixels is the same as blending them by 0).
inline T PlainAlpha(T s, int32_t opacity) {
  const T sA = V::Srl32<24>(s);
  if (opacity == 255) return sA;
  return V::Srl32<8>(V::Mul16(sA, V::Set32(static_cast<uint32_t>(opacity))));
}

inline T ScaledAlpha(T s, int32_t opacity) {
  return V::Srl32<8>(V::Mul16(V::Srl32<24>(s), V::Set32(static_cast<uint32_t>(opacity))));
}

// Per-mode value v in 16-bit lanes; Pre turns the source pixel into the pixel whose channels
// feed Value (the grey of the source for mode 4).
struct ValueSource {
  static constexpr bool kBytes = true;  // v is the source pixel itself
  static T Pre(T s, const RowParams&) { return s; }
  static T Value(T s, T, T) { return s; }
};

struct ValueGrey {
  static constexpr bool kBytes = true;
  static T Pre(T s, const RowParams&) {
    const T mask = V::Set32(0xFF);
    const T b = V::And(s, mask);
    const T g = V::And(V::Srl32<8>(s), mask);
    const T r = V::And(V::Srl32<16>(s), mask);
    const T sum = V::Add32(V::Add32(b, V::Sll32<2>(g)), V::Sll32<1>(r));
    // sum / 7 for every sum up to 1785 is (sum × 9363) >> 16.
    const T grey = V::MulHi16(sum, V::Set32(9363));
    return V::Or(V::Or(grey, V::Sll32<8>(grey)), V::Sll32<16>(grey));
  }
  static T Value(T s, T, T) { return s; }
};

struct ValueScreen {
  static constexpr bool kBytes = false;
  static T Pre(T s, const RowParams&) { return s; }
  static T Value(T s, T d, T) {
    const T k255 = V::Set32(0x00FF00FFu);
    return V::Sub16(k255, V::Srl16<8>(V::Mul16(V::Sub16(k255, s), V::Sub16(k255, d))));
  }
};

struct ValueLinearLight {
  static constexpr bool kBytes = false;
  static T Pre(T s, const RowParams&) { return s; }
  static T Value(T s, T d, T) {
    const T k255 = V::Set32(0x00FF00FFu);
    const T sum = V::Sub16(V::Add16(d, V::Add16(s, s)), k255);
    return V::Min16(V::Max16(sum, V::Zero()), k255);
  }
};

struct ValueMultiply {
  static constexpr bool kBytes = false;
  static T Pre(T s, const RowParams&) { return s; }
  static T Value(T s, T d, T) { return V::Srl16<8>(V::Mul16(s, d)); }
};

struct ValueSaturate {
  static constexpr bool kBytes = false;
  static T Pre(T s, const RowParams&) { return s; }
  static T Value(T s, T d, T) { return V::Min16(V::Add16(s, d), V::Set32(0x00FF00FFu)); }
};

struct ValueTint {
  static constexpr bool kBytes = false;
  static T Pre(T s, const RowParams&) { return s; }
  static T Value(T s, T, T tint16) { return V::Srl16<8>(V::Mul16(s, tint16)); }
};

// The byte form of the step below, for the processors with a byte multiply-add: with v − 128 and
// d − 128 as signed bytes, a × (v − 128) + (256 − a) × (d − 128) is the weighted sum less
// 128 × 256, within the 16-bit range for a from 1 to 254 (whose weights a and 256 − a are bytes),
// and the sign bit of each lane puts 128 × 256 back. a = 0 keeps d and a = 255 takes v.
inline T ByteBlend(T v, T d, T a) {
  const T a8 = V::SpreadByte(a);
  const T weightsLo = V::InterleaveLo8(a8, V::Sub8(V::Zero(), a8));
  const T weightsHi = V::InterleaveHi8(a8, V::Sub8(V::Zero(), a8));
  const T bias = V::Set32(0x80808080u), back = V::Set32(0x80008000u);
  const T vx = V::Xor(v, bias), dx = V::Xor(d, bias);
  const T rLo = V::Srl16<8>(V::Xor(V::MulAddBytes(weightsLo, V::InterleaveLo8(vx, dx)), back));
  const T rHi = V::Srl16<8>(V::Xor(V::MulAddBytes(weightsHi, V::InterleaveHi8(vx, dx)), back));
  const T r = V::Select8(V::Pack(rLo, rHi), v, V::Eq32(a, V::Set32(255)));
  return V::Select8(r, d, V::Or(V::Eq32(a, V::Zero()), V::Set32(0xFF000000u)));
}

// d' = (d × (256 − a) + v × a) >> 8, which equals d + ((a × (v − d)) >> 8) and stays below 65536;
// a = 255 takes v itself.
template <class Op>
inline T BlendedStep(T s, T d, T a, T tint16, const RowParams& p) {
  if (V::kByteMultiply) {
    const T pre = Op::Pre(s, p);
    const T v = Op::kBytes ? pre
                           : V::Pack(Op::Value(V::Lo8(pre), V::Lo8(d), tint16), Op::Value(V::Hi8(pre), V::Hi8(d), tint16));
    if (V::AllOnes(V::Eq32(a, V::Set32(255)))) return ColourOf(v, d);
    return ByteBlend(v, d, a);
  }
  const T pre = Op::Pre(s, p);
  const T vLo = Op::Value(V::Lo8(pre), V::Lo8(d), tint16);
  const T vHi = Op::Value(V::Hi8(pre), V::Hi8(d), tint16);
  const T v = V::Pack(vLo, vHi);
  const T full = V::Eq32(a, V::Set32(255));
  if (V::AllOnes(full)) return ColourOf(v, d);
  const Spread w(a);
  const T k256 = V::Set32(0x01000100u);
  const T dLo = V::Lo8(d), dHi = V::Hi8(d);
  const T rLo = V::Srl16<8>(V::Add16(V::Mul16(dLo, V::Sub16(k256, w.lo)), V::Mul16(vLo, w.lo)));
  const T rHi = V::Srl16<8>(V::Add16(V::Mul16(dHi, V::Sub16(k256, w.hi)), V::Mul16(vHi, w.hi)));
  const T r = V::Pack(rLo, rHi);
  return ColourOf(V::Or(V::And(full, v), V::AndNot(full, r)), d);
}

template <class Op, blend_kernels::Kernel kPlain>
void BlendedRowVec(uint32_t* dp, const uint32_t* sp, int32_t n, const RowParams& p) {
  const T tint16 = V::Lo8(V::Set32(p.tint));
  const int tA = static_cast<int>(p.tint >> 24);
  int32_t i = 0;
  for (; i + V::kPixels <= n; i += V::kPixels) {
    const T s = V::Load(sp + i);
    T a;
    if (kPlain == blend_kernels::kTint) {
      a = V::Srl32<8>(V::Mul16(V::Srl32<24>(s), V::Set32(static_cast<uint32_t>(tA))));
      if (p.opacity != 255) a = V::Srl32<8>(V::Mul16(a, V::Set32(static_cast<uint32_t>(p.opacity))));
    } else {
      a = PlainAlpha(s, p.opacity);
    }
    if (V::AllZero(a)) continue;
    const T d = V::Load(dp + i);
    V::Store(dp + i, BlendedStep<Op>(s, d, a, tint16, p));
  }
  if (i < n) blend_kernels::kPlainKernels[kPlain](dp + i, sp + i, n - i, p);
}

// The MMX forms: (v × a + d × (255 − a)) >> 8 with a = (sA × opacity) >> 8 at every opacity.
// In the alpha form the alpha becomes min(255, ((sA + dA) × a) >> 8) | dA.
template <bool kAlphaForm>
inline T MmxStep(T s, T d, T a) {
  const T k255 = V::Set32(0x00FF00FFu);
  T r;
  if (kAlphaForm && V::kByteMultiply) {
    // s × a + d × (255 − a) as one byte multiply-add: with s − 128 and d − 128 as signed
    // bytes the sum stays within ±32640, and adding 128 × 255 back gives the exact product.
    const T bias = V::Set32(0x80808080u);
    const T a8 = V::SpreadByte(a);
    const T na8 = V::Xor(a8, V::Set32(0xFFFFFFFFu));
    const T sx = V::Xor(s, bias), dx = V::Xor(d, bias);
    const T k = V::Set32(0x7F807F80u);  // 32640 in each 16-bit lane
    const T rLo = V::Srl16<8>(V::Add16(V::MulAddBytes(V::InterleaveLo8(a8, na8), V::InterleaveLo8(sx, dx)), k));
    const T rHi = V::Srl16<8>(V::Add16(V::MulAddBytes(V::InterleaveHi8(a8, na8), V::InterleaveHi8(sx, dx)), k));
    r = V::And(V::Pack(rLo, rHi), V::Set32(0x00FFFFFFu));
  } else {
    const Spread w(a);
    const T dLo = V::Lo8(d), dHi = V::Hi8(d);
    T vLo = V::Lo8(s), vHi = V::Hi8(s);
    if (!kAlphaForm) {
      vLo = ValueScreen::Value(vLo, dLo, vLo);
      vHi = ValueScreen::Value(vHi, dHi, vHi);
    }
    const T rLo = V::Srl16<8>(V::Add16(V::Mul16(vLo, w.lo), V::Mul16(dLo, V::Sub16(k255, w.lo))));
    const T rHi = V::Srl16<8>(V::Add16(V::Mul16(vHi, w.hi), V::Mul16(dHi, V::Sub16(k255, w.hi))));
    r = V::And(V::Pack(rLo, rHi), V::Set32(0x00FFFFFFu));
  }
  const T dAlpha = V::And(d, V::Set32(0xFF000000u));
  // Over an opaque destination (the frame) the alpha form keeps alpha 255: x | 255 is 255.
  if (!kAlphaForm || V::AllOnes(V::Eq32(dAlpha, V::Set32(0xFF000000u)))) return V::Or(r, dAlpha);
  // The product may pass 65535, so its high half (0 or 1) comes from the high multiply.
  const T dA = V::Srl32<24>(d);
  const T sum = V::Add32(V::Srl32<24>(s), dA);
  const T lo = V::Mul16(sum, a);
  const T hi = V::MulHi16(sum, a);
  const T shifted = V::Or(V::Sll32<8>(hi), V::Srl32<8>(lo));
  return V::Or(r, V::Sll32<24>(V::Or(V::Min16(shifted, V::Set32(255)), dA)));
}

// An opaque source over an opaque destination at opacity 255, the commonest draw: a is 254 for
// every pixel and the alpha stays 255. (254 s + d) >> 8 = s + floor((d − 2s) / 256), which is s,
// less 1 where 2s > d, less 1 more where 2s > d + 256: with h = d >> 1, where s > h and where
// s > 128 + h, all in bytes.
inline T MmxOpaqueStep(T s, T d) {
  const T one = V::Set32(0x01010101u);
  const T h = V::And(V::Srl16<1>(d), V::Set32(0x7F7F7F7Fu));
  const T above = V::Min8(V::SubSat8(s, h), one);
  const T farAbove = V::Min8(V::SubSat8(s, V::Or(h, V::Set32(0x80808080u))), one);
  return V::Or(V::Sub8(V::Sub8(s, above), farAbove), V::Set32(0xFF000000u));
}

template <bool kAlphaForm>
void MmxRowVec(uint32_t* dp, const uint32_t* sp, int32_t n, const RowParams& p) {
  const T alphaMask = V::Set32(0xFF000000u);
  int32_t i = 0;
  for (; i + V::kPixels <= n; i += V::kPixels) {
    const T s = V::Load(sp + i);
    if (kAlphaForm && p.opacity == 255) {
      const T d = V::Load(dp + i);
      if (V::HasAll(V::And(s, d), alphaMask)) {
        V::Store(dp + i, MmxOpaqueStep(s, d));
        continue;
      }
    }
    const T a = ScaledAlpha(s, p.opacity);
    if (V::AllZero(a)) continue;
    const T d = V::Load(dp + i);
    const T out = MmxStep<kAlphaForm>(s, d, a);
    // Pixels with a = 0 are left alone: the formula would not give d back for them.
    const T skip = V::Eq32(a, V::Zero());
    if (V::AllZero(skip)) {
      V::Store(dp + i, out);
    } else {
      V::Store(dp + i, V::Or(V::And(skip, d), V::AndNot(skip, out)));
    }
  }
  if (i < n)
    blend_kernels::kPlainKernels[kAlphaForm ? blend_kernels::kAlphaMmx : blend_kernels::kScreenMmx](
        dp + i, sp + i, n - i, p);
}

// Mode 3: min(d + ((s × a) >> 8), 255); a black source adds nothing by itself, and at opacity 255
// a white source with alpha 0 whitens.
void AddRowVec(uint32_t* dp, const uint32_t* sp, int32_t n, const RowParams& p) {
  const T white = V::Set32(0x00FFFFFFu);
  int32_t i = 0;
  for (; i + V::kPixels <= n; i += V::kPixels) {
    const T s = V::Load(sp + i);
    const T a = PlainAlpha(s, p.opacity);
    const T isWhite = p.opacity == 255 ? V::Eq32(s, white) : V::Zero();
    if (V::AllZero(V::Or(a, isWhite))) continue;
    const T d = V::Load(dp + i);
    const Spread w(a);
    const T add = V::Pack(V::Srl16<8>(V::Mul16(V::Lo8(s), w.lo)), V::Srl16<8>(V::Mul16(V::Hi8(s), w.hi)));
    const T r = V::Or(V::AddSat8(d, add), V::And(isWhite, white));
    V::Store(dp + i, ColourOf(r, d));
  }
  if (i < n) blend_kernels::kPlainKernels[blend_kernels::kAdd](dp + i, sp + i, n - i, p);
}

// Mode 9: d − ceil(d × a / 256) = d − ((d × a + 255) >> 8), which is 0 at a = 255.
void DarkenRowVec(uint32_t* dp, const uint32_t* sp, int32_t n, const RowParams& p) {
  const T k255 = V::Set32(0x00FF00FFu);
  int32_t i = 0;
  for (; i + V::kPixels <= n; i += V::kPixels) {
    const T s = V::Load(sp + i);
    const T a = PlainAlpha(s, p.opacity);
    if (V::AllZero(a)) continue;
    const T d = V::Load(dp + i);
    const Spread w(a);
    const T dLo = V::Lo8(d), dHi = V::Hi8(d);
    const T rLo = V::Sub16(dLo, V::Srl16<8>(V::Add16(V::Mul16(dLo, w.lo), k255)));
    const T rHi = V::Sub16(dHi, V::Srl16<8>(V::Add16(V::Mul16(dHi, w.hi), k255)));
    V::Store(dp + i, ColourOf(V::Pack(rLo, rHi), d));
  }
  if (i < n) blend_kernels::kPlainKernels[blend_kernels::kDarken](dp + i, sp + i, n - i, p);
}

// Soft light and colour burn: v from the tables, one channel at a time, then the vector blend.
template <blend_kernels::Kernel kPlain>
void TableRowVec(uint32_t* dp, const uint32_t* sp, int32_t n, const RowParams& p) {
  const uint8_t* table =
      kPlain == blend_kernels::kSoftLight ? blend_kernels::SoftLightTable() : blend_kernels::BurnTable();
  const T none = V::Zero();
  int32_t i = 0;
  for (; i + V::kPixels <= n; i += V::kPixels) {
    const T s = V::Load(sp + i);
    const T a = PlainAlpha(s, p.opacity);
    if (V::AllZero(a)) continue;
    uint32_t v[V::kPixels];
    for (int k = 0; k < V::kPixels; ++k) {
      const uint32_t sv = sp[i + k], dv = dp[i + k];
      v[k] = static_cast<uint32_t>(table[(sv & 0xFF) << 8 | (dv & 0xFF)]) |
             static_cast<uint32_t>(table[(sv & 0xFF00) | (dv >> 8 & 0xFF)]) << 8 |
             static_cast<uint32_t>(table[(sv >> 8 & 0xFF00) | (dv >> 16 & 0xFF)]) << 16;
    }
    const T d = V::Load(dp + i);
    V::Store(dp + i, BlendedStep<ValueSource>(V::Load(v), d, a, none, p));
  }
  if (i < n) blend_kernels::kPlainKernels[kPlain](dp + i, sp + i, n - i, p);
}

void CopyColourRowVec(uint32_t* dp, const uint32_t* sp, int32_t n, const RowParams& p) {
  int32_t i = 0;
  for (; i + V::kPixels <= n; i += V::kPixels) {
    const T s = V::Load(sp + i);
    const T sA = V::And(s, V::Set32(0xFF000000u));
    if (V::AllZero(sA)) continue;
    const T d = V::Load(dp + i);
    const T keep = V::Eq32(sA, V::Zero());
    V::Store(dp + i, V::Or(V::And(keep, d), V::AndNot(keep, ColourOf(s, d))));
  }
  if (i < n) blend_kernels::kPlainKernels[blend_kernels::kCopyColour](dp + i, sp + i, n - i, p);
}

// The fills: the colour (its alpha a between 1 and 254 for the blends) is RowParams::tint.
void FillRowVec(uint32_t* dp, const uint32_t*, int32_t n, const RowParams& p) {
  const T c = V::Set32(p.tint);
  int32_t i = 0;
  for (; i + V::kPixels <= n; i += V::kPixels) V::Store(dp + i, c);
  for (; i < n; ++i) dp[i] = p.tint;
}

void BlendFillPlainRowVec(uint32_t* dp, const uint32_t* sp, int32_t n, const RowParams& p) {
  const T c = V::Set32(p.tint);
  const T a = V::Set32(p.tint >> 24);
  int32_t i = 0;
  for (; i + V::kPixels <= n; i += V::kPixels)
    V::Store(dp + i, BlendedStep<ValueSource>(c, V::Load(dp + i), a, V::Zero(), p));
  if (i < n) blend_kernels::kPlainKernels[blend_kernels::kBlendFillPlain](dp + i, sp, n - i, p);
}

void BlendFillMmxRowVec(uint32_t* dp, const uint32_t* sp, int32_t n, const RowParams& p) {
  const T c = V::Set32(p.tint);
  const T a = V::Set32(p.tint >> 24);
  int32_t i = 0;
  for (; i + V::kPixels <= n; i += V::kPixels) V::Store(dp + i, MmxStep<true>(c, V::Load(dp + i), a));
  if (i < n) blend_kernels::kPlainKernels[blend_kernels::kBlendFillMmx](dp + i, sp, n - i, p);
}

constexpr blend_kernels::RowFn kVectorKernels[blend_kernels::kKernelCount] = {
    BlendedRowVec<ValueSource, blend_kernels::kAlphaPlain>,
    MmxRowVec<true>,
    AddRowVec,
    BlendedRowVec<ValueGrey, blend_kernels::kGrey>,
    BlendedRowVec<ValueScreen, blend_kernels::kScreenPlain>,
    MmxRowVec<false>,
    TableRowVec<blend_kernels::kSoftLight>,
    BlendedRowVec<ValueLinearLight, blend_kernels::kLinearLight>,
    BlendedRowVec<ValueMultiply, blend_kernels::kMultiply>,
    DarkenRowVec,
    TableRowVec<blend_kernels::kBurn>,
    BlendedRowVec<ValueSaturate, blend_kernels::kSaturate>,
    BlendedRowVec<ValueTint, blend_kernels::kTint>,
    CopyColourRowVec,
    FillRowVec,
    BlendFillPlainRowVec,
    BlendFillMmxRowVec,
};

}  // namespace
