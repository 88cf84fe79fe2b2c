// The SSE2 build of the byte-wise transition blends (16 bytes a step).
#include "graphics/effect_rows_simd.h"

namespace effect_rows {
// The four wrappers pass their arguments on unchanged and return the callee's count as it is, so a
// caller sees the same result as from the Bulk function itself.
std::size_t LerpSse2(uint8_t* o, const uint8_t* f, const uint8_t* t, std::size_t n, int32_t w, int target) {
  return LerpBulk(o, f, t, n, w, target);
}
std::size_t ScaleSse2(uint8_t* o, const uint8_t* p, std::size_t n, int32_t a) { return ScaleBulk(o, p, n, a); }
std::size_t RuleSse2(uint8_t* o, const uint8_t* f, const uint8_t* t, const uint8_t* r, std::size_t n, int32_t a) {
  return RuleBulk(o, f, t, r, n, a);
}
std::size_t SoftRuleSse2(uint8_t* o, const uint8_t* f, const uint8_t* t, const uint8_t* r, std::size_t n, int32_t a,
                         int32_t cap) {
  return SoftRuleBulk(o, f, t, r, n, a, cap);
}
// The table is built on the first call and shared by later ones. Its initialisers are positional,
// so their order must follow the fields of Kernels.
const Kernels& Sse2Kernels() {
  static const Kernels kernels = {MixColourBulk,    MixWeightedBulk, GreyMixBulk, Darken255Bulk,
                                  PrefixPixelsBulk, PrefixLanesBulk, DivideBulk,  ColumnSumsBulk,
                                  MagnifyRowBulk};
  return kernels;
}
}  // namespace effect_rows
