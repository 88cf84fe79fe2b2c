// The software mixer behind the real and the capture backends: it owns the secondary buffers'
// memory and state, and each Mix call advances their cursors, fires their notifications and sums
// them into 44100 Hz 16-bit stereo. One short lock guards it; nothing waits while holding it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/sound.h"

namespace platform::sound {

class MixBuffer;

class SoftMixer : public std::enable_shared_from_this<SoftMixer> {
 public:
  SoftMixer() = default;
  SoftMixer(const SoftMixer&) = delete;
  SoftMixer& operator=(const SoftMixer&) = delete;

  int32_t CreateBuffer(const BufferDesc& desc, std::unique_ptr<ISoundBuffer>& out);
  void SetActive(bool active);
  // Mixes frames of interleaved stereo into out, advancing every playing buffer by that time.
  void Mix(int16_t* out, uint32_t frames);
  std::size_t BufferCount();

 private:
  friend class MixBuffer;
  std::mutex mutex_;
  std::vector<MixBuffer*> buffers_;
  bool active_ = true;
  std::vector<int32_t> accum_;
};

// A device over a mixer; the backends add how the mix reaches an output.
class MixerDevice : public ISoundDevice {
 public:
  explicit MixerDevice(std::shared_ptr<SoftMixer> mixer) : mixer_(std::move(mixer)) {}
  int32_t SetCooperativeLevel(void* window, uint32_t level) override;
  int32_t SetPrimaryFormat(const WaveFormat& format) override;
  int32_t CreateBuffer(const BufferDesc& desc, std::unique_ptr<ISoundBuffer>& out) override {
    return mixer_->CreateBuffer(desc, out);
  }
  void SetApplicationActive(bool active) override { mixer_->SetActive(active); }
  const WaveFormat& PrimaryFormat() const { return primary_; }

 protected:
  std::shared_ptr<SoftMixer> mixer_;
  WaveFormat primary_;
};

}  // namespace platform::sound
