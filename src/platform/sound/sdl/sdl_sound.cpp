// The real sound backend: our mixer runs on a thread of its own and fills a lock-free ring that
// the SDL audio callback drains. The callback takes no lock and waits for nobody: when the mixer
// falls behind it plays silence. The ring is sized from the period SDL granted, which may be
// longer than the one asked for.
#include <SDL.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/sound/mixer/output_ring.h"
#include "platform/sound/mixer/soft_mixer.h"
#include "platform/sound/sound.h"

namespace platform::sound {
namespace {

class SdlSoundDevice final : public MixerDevice {
 public:
  SdlSoundDevice() : MixerDevice(std::make_shared<SoftMixer>()) {}
  ~SdlSoundDevice() override { Close(); }

  int32_t Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return kNoDriver;
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(kOutputRate);
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(kOutputChannels);
    want.samples = 1024;
    want.callback = &SdlSoundDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The format is held fixed (SDL converts when the hardware differs); only the period may
    // change, and the queue follows the period granted.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) return kNoDriver;
    ring_ = std::make_unique<OutputRing>(have.samples);
    thread_ = std::thread([this] { MixLoop(); });
    SDL_PauseAudioDevice(device_, 0);
    return kOk;
  }

 private:
  void Close() {
    if (device_) {
      SDL_PauseAudioDevice(device_, 1);
      SDL_CloseAudioDevice(device_);
      device_ = 0;
    }
    if (thread_.joinable()) {
      stop_.store(true);
      consumed_.fetch_add(1);
      consumed_.notify_one();
      thread_.join();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }

  void MixLoop() {
    while (!stop_.load()) {
      uint32_t seen = consumed_.load();
      // Keep two periods queued ahead of the callback.
      while (!stop_.load() && ring_->WantsMore()) ring_->Push(*mixer_);
      consumed_.wait(seen);
    }
  }

  static void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<SdlSoundDevice*>(userdata);
    self->ring_->Pull(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4);
    self->consumed_.fetch_add(1);
    self->consumed_.notify_one();
  }

  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  std::unique_ptr<OutputRing> ring_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<uint32_t> consumed_{0};
};

class SdlSoundSystem final : public ISoundSystem {
 public:
  int32_t CreateDevice(std::unique_ptr<ISoundDevice>& out) override {
    out.reset();
    auto device = std::make_unique<SdlSoundDevice>();
    int32_t hr = device->Open();
    if (hr < 0) return hr;
    out = std::move(device);
    return kOk;
  }
};

ISoundSystem* g_override = nullptr;

}  // namespace

ISoundSystem& GetSoundSystem() {
  static SdlSoundSystem real;
  return g_override ? *g_override : real;
}

void SetSoundSystem(ISoundSystem* system) { g_override = system; }

}  // namespace platform::sound
