// The real processor features from the compiler's CPUID wrapper; on x86_64 the OS always saves
// the SSE state, so the OS flags follow the instruction-set flags.
#include "platform/processor/processor.h"

namespace platform {
namespace {

ForcedCpuState& Forced() {
  static ForcedCpuState state;
  return state;
}

CpuFeatures Detect() {
  __builtin_cpu_init();
  CpuFeatures f;
  f.mmx = __builtin_cpu_supports("mmx");
  f.sse = __builtin_cpu_supports("sse");
  f.sse2 = __builtin_cpu_supports("sse2");
  f.sse3 = __builtin_cpu_supports("sse3");
  f.sse41 = __builtin_cpu_supports("sse4.1");
  f.sse42 = __builtin_cpu_supports("sse4.2");
  f.osSse = f.sse;
  f.osSse2 = f.sse2;
  return f;
}

}  // namespace

CpuFeatures GetCpuFeatures() {
  if (Forced().forced) return Forced().features;
  static const CpuFeatures detected = Detect();
  return detected;
}

bool CpuHasAvx2() {
  if (Forced().forced) return Forced().avx2;
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return avx2;
}

ForcedCpuState ForceCpuFeatures(const ForcedCpuState& state) {
  ForcedCpuState previous = Forced();
  Forced() = state;
  return previous;
}

}  // namespace platform
