// The capture backend: a mixer driven by the test instead of an audio callback.
#include "platform/sound/capture/capture_sound.h"

namespace platform::sound {

int32_t CaptureSoundSystem::CreateDevice(std::unique_ptr<ISoundDevice>& out) {
  out.reset();
  std::lock_guard<std::mutex> lock(mutex_);
  if (createResult < 0) return createResult;
  mixer_ = std::make_shared<SoftMixer>();
  out = std::make_unique<MixerDevice>(mixer_);
  ++devicesCreated;
  return kOk;
}

void CaptureSoundSystem::Pump(uint32_t frames) {
  std::shared_ptr<SoftMixer> mixer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer = mixer_;
  }
  if (!mixer) return;
  // Mixed in periods, as the audio callback would, so that cursors move in steps.
  std::vector<int16_t> block;
  while (frames > 0) {
    uint32_t n = frames < 1024 ? frames : 1024;
    block.resize(static_cast<std::size_t>(n) * 2);
    mixer->Mix(block.data(), n);
    frames -= n;
    std::lock_guard<std::mutex> lock(mutex_);
    if (recording) recorded_.insert(recorded_.end(), block.begin(), block.end());
  }
}

std::vector<int16_t> CaptureSoundSystem::Recorded() {
  std::lock_guard<std::mutex> lock(mutex_);
  return recorded_;
}

void CaptureSoundSystem::ClearRecorded() {
  std::lock_guard<std::mutex> lock(mutex_);
  recorded_.clear();
}

std::size_t CaptureSoundSystem::BufferCount() {
  std::shared_ptr<SoftMixer> mixer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer = mixer_;
  }
  return mixer ? mixer->BufferCount() : 0;
}

}  // namespace platform::sound
