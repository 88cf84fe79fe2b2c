// The byte-wise transition blends: the vector bulk for weights the 16-bit lanes hold, and the
// formulas one byte at a time for the tail and for any other weight.
#include "graphics/effect_rows.h"

#include <algorithm>
#include <cstring>

#include "platform/processor/processor.h"

namespace effect_rows {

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
  if (w >= 0 && w <= 256) {
    const int kind = static_cast<int>(target);
    i = UseAvx2() ? LerpAvx2(out, from, to, n, w, kind) : LerpSse2(out, from, to, n, w, kind);
  }
  for (; i < n; ++i) {
    const int32_t f = from[i];
    out[i] = static_cast<uint8_t>(f + ((w * (TargetOf(target, f, to[i]) - f)) >> 8));
  }
}

void Scale(uint8_t* out, const uint8_t* picture, std::size_t n, int32_t a) {
  if (n == 0) return;
  std::size_t i = 0;
  if (a >= 0 && a <= 256) i = UseAvx2() ? ScaleAvx2(out, picture, n, a) : ScaleSse2(out, picture, n, a);
  for (; i < n; ++i) out[i] = static_cast<uint8_t>((a * picture[i]) >> 8);
}

void Rule(uint8_t* out, const uint8_t* from, const uint8_t* to, const uint8_t* rule, std::size_t n, int32_t a) {
  if (n == 0) return;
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
    const int32_t f = from[i], d = 2 * clamped - rule[i];
    out[i] = d < 0 ? from[i] : static_cast<uint8_t>(f + ((std::min(d, cap) * (to[i] - f)) >> 8));
  }
}

}  // namespace effect_rows
