// The stopwatch's two process-wide counts.
#include "core/stopwatch.h"

#include "platform/clock/clock.h"

namespace {

struct Stopwatch {
  uint64_t start = 0;
  uint64_t frequency = 0;
};

Stopwatch& GetStopwatch() {
  static Stopwatch stopwatch;
  return stopwatch;
}

}  // namespace

void InitStopwatch() {
  Stopwatch& s = GetStopwatch();
  s.frequency = platform::GetClock().CounterFrequency();
  s.start = 0;
}

void BeginStopwatch() { GetStopwatch().start = platform::GetClock().Counter(); }

double GetElapsedMilliseconds() {
  const Stopwatch& s = GetStopwatch();
  if (s.frequency == 0) return 0.0;
  // The counts are signed 64-bit values: a start count ahead of the counter reads negative.
  const auto ticks = static_cast<int64_t>(platform::GetClock().Counter() - s.start);
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(s.frequency);
}

bool IsStopwatchInitialised() { return GetStopwatch().frequency != 0; }

void ResetStopwatch() { GetStopwatch() = Stopwatch{}; }
