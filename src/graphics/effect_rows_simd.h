// The byte-wise transition blends written once over a small vector interface and compiled for
// SSE2 (16 bytes a step) and AVX2 (32 bytes). Included by effect_rows_sse2.cpp and
// effect_rows_avx2.cpp only, everything in an unnamed namespace so the two builds never meet.
#pragma once

#include <immintrin.h>
#include <stdint.h>

#include <cstddef>

namespace {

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

}  // namespace
