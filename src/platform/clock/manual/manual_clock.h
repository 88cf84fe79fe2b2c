// A clock that moves only when a test advances it; Sleep advances it by the time slept.
#pragma once

#include <atomic>

#include "platform/clock/clock.h"

namespace platform {

class ManualClock final : public IClock {
 public:
  explicit ManualClock(uint32_t startMs = 0) : ms_(startMs) {}
  uint32_t Milliseconds() override { return ms_.load(); }
  uint64_t Counter() override { return static_cast<uint64_t>(ms_.load()) * 1000; }
  uint64_t CounterFrequency() override { return 1000000; }
  LocalTime Now() override { return local_; }
  int64_t EpochSeconds() override { return epoch_; }
  void Sleep(uint32_t ms) override { Advance(ms); }
  bool IsManual() const override { return true; }

  void Advance(uint32_t ms) { ms_ += ms; }
  void Set(uint32_t ms) { ms_ = ms; }
  void SetLocalTime(const LocalTime& t) { local_ = t; }
  void SetEpochSeconds(int64_t s) { epoch_ = s; }

 private:
  std::atomic<uint32_t> ms_;
  LocalTime local_{2026, 12, 18, 5, 9, 30, 15, 250};
  int64_t epoch_ = 1797500000;
};

// Installs a manual clock for the life of the object.
class ScopedManualClock {
 public:
  explicit ScopedManualClock(uint32_t startMs = 0) : clock(startMs) { SetClock(&clock); }
  ~ScopedManualClock() { SetClock(nullptr); }
  ManualClock clock;
};

}  // namespace platform
