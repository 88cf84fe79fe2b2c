// The mixer-to-callback queue: a single-writer, single-reader ring of stereo frames.
#include "platform/sound/mixer/output_ring.h"

#include <algorithm>
#include <cstring>

namespace platform::sound {

OutputRing::OutputRing(uint32_t periodFrames) : period_(std::clamp<uint32_t>(periodFrames, 64, 65536)) {
  // Two periods queued and one being written: a power of two of at least three periods.
  uint32_t capacity = 1;
  while (capacity < 3 * period_) capacity <<= 1;
  mask_ = capacity - 1;
  ring_.assign(static_cast<std::size_t>(capacity) * 2, 0);
  block_.assign(static_cast<std::size_t>(period_) * 2, 0);
}

bool OutputRing::WantsMore() const { return head_.load() - tail_.load() + period_ <= 2 * period_; }

void OutputRing::Push(SoftMixer& mixer) {
  mixer.Mix(block_.data(), period_);
  const uint32_t h = head_.load();
  for (uint32_t i = 0; i < period_; ++i) {
    const uint32_t slot = (h + i) & mask_;
    ring_[2 * slot] = block_[2 * i];
    ring_[2 * slot + 1] = block_[2 * i + 1];
  }
  head_.store(h + period_);
}

uint32_t OutputRing::Pull(int16_t* out, uint32_t frames) {
  const uint32_t t = tail_.load();
  const uint32_t n = std::min(frames, head_.load() - t);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t slot = (t + i) & mask_;
    out[2 * i] = ring_[2 * slot];
    out[2 * i + 1] = ring_[2 * slot + 1];
  }
  if (n < frames) std::memset(out + 2 * n, 0, static_cast<std::size_t>(frames - n) * 4);
  tail_.store(t + n);
  return n;
}

}  // namespace platform::sound
