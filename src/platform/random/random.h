// Random numbers with the C library's contract the engine's formulas were written against:
// values 0..32767 and a seed that replays the same sequence. glibc's rand() has RAND_MAX 2^31-1,
// so the engine never calls it.
#pragma once

#include <cstdint>

namespace platform {

constexpr int kRandMax = 32767;

// The next value, 0..kRandMax, from the process-wide generator.
int Rand();
// Restarts the process-wide sequence; the sequence before any call is that of seed 1.
void SeedRand(uint32_t seed);

}  // namespace platform
