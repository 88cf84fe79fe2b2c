// The queue between a mixer thread and an audio callback: one writer mixes whole periods ahead,
// one reader drains what the device asks for. Its size comes from the period the device really
// granted, so a device that asks for more than was requested is still served whole.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/sound/mixer/soft_mixer.h"

namespace platform::sound {

class OutputRing {
 public:
  // The granted period in frames, held within 64..65536.
  explicit OutputRing(uint32_t periodFrames);
  OutputRing(const OutputRing&) = delete;
  OutputRing& operator=(const OutputRing&) = delete;

  uint32_t Period() const { return period_; }
  uint32_t Capacity() const { return mask_ + 1; }
  // Writer: true while fewer than two periods are queued.
  bool WantsMore() const;
  // Writer: mixes one period into the ring.
  void Push(SoftMixer& mixer);
  // Reader: copies up to frames of interleaved stereo into out and fills the rest with silence;
  // the frames taken from the queue.
  uint32_t Pull(int16_t* out, uint32_t frames);

 private:
  uint32_t period_;
  uint32_t mask_;
  std::vector<int16_t> ring_;
  std::vector<int16_t> block_;
  std::atomic<uint32_t> head_{0};
  std::atomic<uint32_t> tail_{0};
};

}  // namespace platform::sound
