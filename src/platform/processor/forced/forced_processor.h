// The test backend of the processor service: a feature set forced for the life of the object.
#pragma once

#include "platform/processor/processor.h"

namespace platform {

class ScopedForcedCpuFeatures {
 public:
  ScopedForcedCpuFeatures(const CpuFeatures& features, bool avx2)
      : previous_(ForceCpuFeatures({true, features, avx2})) {}
  ~ScopedForcedCpuFeatures() { ForceCpuFeatures(previous_); }
  ScopedForcedCpuFeatures(const ScopedForcedCpuFeatures&) = delete;
  ScopedForcedCpuFeatures& operator=(const ScopedForcedCpuFeatures&) = delete;

  // No SIMD at all, SSE2 without AVX2, and everything, for the three kinds of row blender.
  static CpuFeatures None() { return {}; }
  static CpuFeatures Sse2() { return {true, true, true, false, false, false, true, true}; }

 private:
  ForcedCpuState previous_;
};

}  // namespace platform
