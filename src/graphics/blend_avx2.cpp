// The AVX2 build of the SIMD row kernels (8 pixels a step); this file alone is compiled with
// -mavx2 and is only called after the processor reports AVX2.
#define GVXX_BLEND_AVX2 1
#include "graphics/blend_simd.h"

namespace blend_kernels {
extern const RowFn kAvx2Kernels[kKernelCount];
const RowFn kAvx2Kernels[kKernelCount] = {
    kVectorKernels[0], kVectorKernels[1], kVectorKernels[2],  kVectorKernels[3],  kVectorKernels[4],
    kVectorKernels[5], kVectorKernels[6], kVectorKernels[7],  kVectorKernels[8],  kVectorKernels[9],
    kVectorKernels[10], kVectorKernels[11], kVectorKernels[12], kVectorKernels[13],
    kVectorKernels[14], kVectorKernels[15], kVectorKernels[16],
};
}  // namespace blend_kernels
