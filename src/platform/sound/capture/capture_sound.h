// A sound backend for tests: the mix advances only when the test pumps it, and what it produced
// is recorded, so cursors, notifications, volumes and pans can be checked sample by sample.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/mixer/soft_mixer.h"
#include "platform/sound/sound.h"

namespace platform::sound {

class CaptureSoundSystem final : public ISoundSystem {
 public:
  int32_t CreateDevice(std::unique_ptr<ISoundDevice>& out) override;

  // Mixes frames (at 44100 Hz) on the device made last; nothing without one. Appends the mix to
  // recorded when recording is on.
  void Pump(uint32_t frames);
  // The recorded interleaved stereo samples, and emptying them.
  std::vector<int16_t> Recorded();
  void ClearRecorded();
  // Buffers alive on the device made last.
  std::size_t BufferCount();

  bool recording = true;
  int32_t createResult = kOk;  // a failure code here makes CreateDevice fail with it
  int devicesCreated = 0;

 private:
  std::mutex mutex_;
  std::shared_ptr<SoftMixer> mixer_;
  std::vector<int16_t> recorded_;
};

class ScopedCaptureSound {
 public:
  ScopedCaptureSound() { SetSoundSystem(&system); }
  ~ScopedCaptureSound() { SetSoundSystem(nullptr); }
  CaptureSoundSystem system;
};

}  // namespace platform::sound
