// The clock service: the multimedia timer's wrapping 32-bit milliseconds, a high-resolution
// counter, local date and time, epoch seconds and sleep. Tests install a manual clock.
#pragma once

#include <cstdint>

namespace platform {

struct LocalTime {
  int year = 1970;
  int month = 1;      // 1..12
  int day = 1;        // 1..31
  int dayOfWeek = 4;  // 0 Sunday .. 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds that wrap at 2^32; only unsigned differences are meaningful.
  virtual uint32_t Milliseconds() = 0;
  virtual uint64_t Counter() = 0;
  virtual uint64_t CounterFrequency() = 0;
  virtual LocalTime Now() = 0;
  virtual int64_t EpochSeconds() = 0;
  virtual void Sleep(uint32_t ms) = 0;
  // A test clock moves only when slept on: a wait for input then moves it by the whole wait
  // instead of passing real time.
  virtual bool IsManual() const { return false; }
};

// The clock in use: the real one unless a test has installed its own.
IClock& GetClock();
// Installs a clock (nullptr puts the real one back). The caller keeps ownership.
void SetClock(IClock* clock);

// Short forms used throughout the engine.
inline uint32_t TimeMs() { return GetClock().Milliseconds(); }

}  // namespace platform
