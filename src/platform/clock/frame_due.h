// When the next frame has work to do: every part that steps by time adds the moment it next
// acts, and the main loop sleeps until the earliest of them (or until input arrives). Times are
// the wrapping milliseconds of the clock; each helper keeps the comparison its caller makes.
#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

class FrameDue {
 public:
  static constexpr uint32_t kNever = UINT32_MAX;

  explicit FrameDue(uint32_t now) : now_(now) {}

  uint32_t Now() const { return now_; }
  // Milliseconds from now until the earliest moment added; 0: the very next frame; kNever:
  // nothing steps by time.
  uint32_t Delay() const { return delay_; }
  bool EveryFrame() const { return delay_ == 0; }

  // Something steps on every frame: it moves, plays, or waits for something without a time.
  void NextFrame() { delay_ = 0; }
  // Something acts once `interval` ms have passed since `since` (now - since >= interval).
  void Elapsed(uint32_t since, uint32_t interval) {
    const uint32_t passed = now_ - since;
    Add(passed >= interval ? 0 : interval - passed);
  }
  // Something acts once the clock reads more than `deadline`, compared as plain numbers.
  void Past(uint32_t deadline) {
    if (now_ > deadline) {
      Add(0);
    } else if (deadline != UINT32_MAX) {
      Add(deadline - now_ + 1);
    }
  }
  // Something changes once the clock no longer reads less than `end` (now < end), compared as
  // plain numbers; nothing when it reads `end` or more already.
  void Until(uint32_t end) {
    if (now_ < end) Add(end - now_);
  }
  // A delay in ms from now.
  void Add(uint32_t delay) { delay_ = std::min(delay_, delay); }

 private:
  uint32_t now_;
  uint32_t delay_ = kNever;
};

}  // namespace platform
