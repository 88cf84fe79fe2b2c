// The byte-wise blends under the most common transitions, over n bytes of 32-bit pixels (all four
// bytes of a pixel alike). Each reproduces its formula exactly for every weight; SSE2 or AVX2
// (chosen at run time) does the bulk and the tail runs the formula one byte at a time.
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

}  // namespace effect_rows
