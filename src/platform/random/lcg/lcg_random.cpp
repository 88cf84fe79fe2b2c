// The generator of the Windows C library the engine was built with: a 32-bit linear
// congruential step, bits 16 to 30 of the state as the value. One state for the whole process,
// guarded, so any thread may draw.
#include <mutex>

#include "platform/random/random.h"

namespace platform {
namespace {

std::mutex g_lock;
uint32_t g_state = 1;

}  // namespace

int Rand() {
  std::lock_guard<std::mutex> guard(g_lock);
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

void SeedRand(uint32_t seed) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_state = seed;
}

}  // namespace platform
