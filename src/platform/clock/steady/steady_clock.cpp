// The real clock: steady_clock for the timer and the counter, localtime_r for the date.
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/clock/clock.h"

namespace platform {
namespace {

// Elapsed time comes from the monotonic clock, which a change of the system date does not move,
// while Now and EpochSeconds read the wall clock and can jump either way. Callers reach it through
// GetClock, which prefers the pointer stored by SetClock.
class SteadyClock final : public IClock {
 public:
  uint32_t Milliseconds() override {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
    // The cast keeps the low 32 bits, so 4294967297 ms reads as 1.
    return static_cast<uint32_t>(ms);
  }
  uint64_t Counter() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count());
  }
  uint64_t CounterFrequency() override { return 1000000000ull; }
  LocalTime Now() override {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm t{};
    localtime_r(&ts.tv_sec, &t);
    LocalTime lt;
    // tm counts years from 1900 and months from 0: 126 and 11 become 2026 and 12.
    lt.year = t.tm_year + 1900;
    lt.month = t.tm_mon + 1;
    lt.day = t.tm_mday;
    lt.dayOfWeek = t.tm_wday;
    lt.hour = t.tm_hour;
    lt.minute = t.tm_min;
    lt.second = t.tm_sec;
    lt.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
    return lt;
  }
  int64_t EpochSeconds() override { return static_cast<int64_t>(time(nullptr)); }
  void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

IClock* g_override = nullptr;

}  // namespace

IClock& GetClock() {
  static SteadyClock real;
  return g_override ? *g_override : real;
}

void SetClock(IClock* clock) { g_override = clock; }

}  // namespace platform
