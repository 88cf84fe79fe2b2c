// The per-row kernels behind the row blenders, one table per instruction set. This header is
// shared by the plain, SSE2 and AVX2 files and includes nothing of the standard library, so that
// no inline function compiled for AVX2 can be picked by the linker for the other files.
#pragma once

#include <stdint.h>

namespace blend_kernels {

struct RowParams {
  int32_t opacity;
  uint32_t tint;
};

using RowFn = void (*)(uint32_t* dest, const uint32_t* source, int32_t count, const RowParams& p);

enum Kernel : int {
  kAlphaPlain,
  kAlphaMmx,
  kAdd,
  kGrey,
  kScreenPlain,
  kScreenMmx,
  kSoftLight,
  kLinearLight,
  kMultiply,
  kDarken,
  kBurn,
  kSaturate,
  kTint,
  kCopyColour,  // mode 1, which Blt does itself: the colour of every pixel whose alpha is not 0
  // The fills of UDIB: no source; the colour is RowParams::tint.
  kFill,
  kBlendFillPlain,
  kBlendFillMmx,
  kKernelCount,
};

// Null entries of the SIMD tables fall back to the plain kernel.
extern const RowFn kPlainKernels[kKernelCount];
extern const RowFn kSse2Kernels[kKernelCount];
extern const RowFn kAvx2Kernels[kKernelCount];

// v of soft light and of colour burn for every (source, destination) channel pair, s × 256 + d;
// the soft-light table has 3 bytes more, so that 4 bytes can be read at any entry.
const uint8_t* SoftLightTable();
const uint8_t* BurnTable();

// The kernel that the current processor features select (tests force them).
RowFn SelectKernel(Kernel k);

}  // namespace blend_kernels
