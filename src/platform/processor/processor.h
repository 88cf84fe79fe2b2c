// The processor-features service: which SIMD instruction sets this machine runs. Blits and
// transitions pick their arithmetic from it; tests force a feature set to reach every path.
#pragma once

namespace platform {

// The eight flags the engine reads, in its own order.
struct CpuFeatures {
  bool mmx = false;
  bool sse = false;
  bool sse2 = false;
  bool sse3 = false;
  bool sse41 = false;
  bool sse42 = false;
  bool osSse = false;
  bool osSse2 = false;
};

// What the processor reports, or the forced set while one is in force.
CpuFeatures GetCpuFeatures();
// AVX2 is not one of the engine's flags; the fast row blenders choose it at run time.
bool CpuHasAvx2();

// Replaces what the two functions above report until the returned previous state is restored.
struct ForcedCpuState {
  bool forced = false;
  CpuFeatures features;
  bool avx2 = false;
};
ForcedCpuState ForceCpuFeatures(const ForcedCpuState& state);

}  // namespace platform
