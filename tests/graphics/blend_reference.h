// A plain, pixel-at-a-time statement of every blend formula: the oracle that the row blenders
// (plain, SSE2 and AVX2) must match bit for bit.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace blend_reference {

// Computes one blended pixel from a packed source and destination, with blue, green, red and alpha
// as bytes 0 to 3. Pixel reads the channels through Ch, works out an effective alpha a, and either
// finishes the mode itself or takes a target value v from ValueOf and moves each destination
// channel towards v by a/256. The destination alpha passes through unchanged except in kAlphaMmx.
enum class Op { kAlpha, kAlphaMmx, kAdd, kGrey, kScreen, kScreenMmx, kSoftLight, kLinearLight,
                kMultiply, kDarken, kBurn, kSaturate, kTint, kCopyColour };

inline int Ch(uint32_t p, int c) { return static_cast<int>((p >> (8 * c)) & 0xFF); }

inline int SoftLight(int s, int d) {
  if (s == 128) return d;
  float e = s >= 128 ? 128.0f / static_cast<float>(s) : static_cast<float>(255 - s) * 0.0078125f;
  float b = static_cast<float>(d) / 255.0f;
  float p = static_cast<float>(std::pow(static_cast<double>(b), static_cast<double>(e)));
  return static_cast<int>(std::trunc(static_cast<double>(p) * 255.0)) & 0xFF;
}

// The first test leaves 255 - d <= s, so the quotient stays within 0 to 255. After it s can be 0
// only when d is 255, and that case returns before the division. For s 200 and d 100, 155 * 255 /
// 200 = 197, which gives 58.
inline int Burn(int s, int d) {
  if (s + d < 255) return 0;
  if (s == 0) return 255;
  return 255 - (255 - d) * 255 / s;
}

// v of one channel for the "blended" modes.
inline int ValueOf(Op op, int s, int d, int grey, int t) {
  switch (op) {
    case Op::kAlpha: return s;
    case Op::kGrey: return grey;
    case Op::kScreen: return 255 - (((255 - s) * (255 - d)) >> 8);
    case Op::kSoftLight: return SoftLight(s, d);
    case Op::kLinearLight: return std::clamp(d + 2 * s - 255, 0, 255);
    case Op::kMultiply: return (s * d) >> 8;
    case Op::kBurn: return Burn(s, d);
    case Op::kSaturate: return std::min(d + s, 255);
    case Op::kTint: return (s * t) >> 8;
    default: return d;
  }
}

inline uint32_t Pixel(Op op, uint32_t s, uint32_t d, int opacity, uint32_t tint) {
  const int sA = Ch(s, 3), dA = Ch(d, 3);
  int c[4] = {Ch(d, 0), Ch(d, 1), Ch(d, 2), dA};
  auto pack = [&] {
    return static_cast<uint32_t>(c[0]) | static_cast<uint32_t>(c[1]) << 8 |
           static_cast<uint32_t>(c[2]) << 16 | static_cast<uint32_t>(c[3]) << 24;
  };
  if (op == Op::kCopyColour) return sA ? (s & 0x00FFFFFFu) | (d & 0xFF000000u) : d;
  if (op == Op::kAlphaMmx || op == Op::kScreenMmx) {
    const int a = (sA * opacity) >> 8;
    if (a == 0) return d;
    for (int k = 0; k < 3; ++k) {
      const int sc = Ch(s, k), dc = Ch(d, k);
      const int v = op == Op::kAlphaMmx ? sc : 255 - (((255 - sc) * (255 - dc)) >> 8);
      c[k] = (v * a + dc * (255 - a)) >> 8;
    }
    if (op == Op::kAlphaMmx) c[3] = std::min(255, ((sA + dA) * a) >> 8) | dA;
    return pack();
  }
  int a;
  if (op == Op::kTint) {
    a = (sA * Ch(tint, 3)) >> 8;
    if (a == 0) return d;
    if (opacity != 255) a = (a * opacity) >> 8;
  } else if (opacity == 255) {
    // At full opacity the source alpha is taken as it is: 255 * 255 >> 8 would be 254, and the a
    // == 255 cases below could not be reached.
    a = sA;
  } else {
    if (sA == 0) return d;
    a = (sA * opacity) >> 8;
  }
  if (op == Op::kAdd) {
    if ((s & 0xFFFFFF) == 0) return d;
    if (s == 0x00FFFFFFu) {
      c[0] = c[1] = c[2] = 255;
      return pack();
    }
    for (int k = 0; k < 3; ++k) c[k] = std::min(c[k] + ((Ch(s, k) * a) >> 8), 255);
    return pack();
  }
  if (op == Op::kDarken) {
    if (a == 0) return d;
    for (int k = 0; k < 3; ++k) c[k] = a == 255 ? 0 : c[k] + ((-(c[k] * a)) >> 8);
    return pack();
  }
  if (a == 0) return d;
  const int grey = (Ch(s, 0) + 4 * Ch(s, 1) + 2 * Ch(s, 2)) / 7;
  for (int k = 0; k < 3; ++k) {
    const int v = ValueOf(op, Ch(s, k), Ch(d, k), grey, Ch(tint, k));
    // The shift rounds down, so a = 255 needs its own case: from 0 towards 255 it would stop at
    // 65025 >> 8 = 254.
    c[k] = a == 255 ? v : c[k] + ((a * (v - c[k])) >> 8);
  }
  return pack();
}

}  // namespace blend_reference
