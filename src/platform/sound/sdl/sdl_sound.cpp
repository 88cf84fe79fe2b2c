// The real sound backend: our mixer runs on a thread of its own and fills a lock-free ring that
// the SDL audio callback drains. The callback takes no lock and waits for nobody: when the mixer
// falls behind it plays silence.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "platform/sound/mixer/soft_mixer.h"
#include "platform/sound/sound.h"

namespace platform::sound {
namespace {

constexpr uint32_t kRingFrames = 4096;  // a power of two, at least two periods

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
    // change, and it is kept within 512..1024 frames for the mixer.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) return kNoDriver;
    period_ = std::clamp<uint32_t>(have.samples, 512, 1024);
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
    std::vector<int16_t> block;
    while (!stop_.load()) {
      uint32_t seen = consumed_.load();
      // Keep two periods queued ahead of the callback.
      while (!stop_.load() && head_.load() - tail_.load() + period_ <= 2 * period_) {
        block.resize(static_cast<std::size_t>(period_) * 2);
        mixer_->Mix(block.data(), period_);
        uint32_t h = head_.load();
        for (uint32_t i = 0; i < period_; ++i) {
          uint32_t slot = (h + i) & (kRingFrames - 1);
          ring_[2 * slot] = block[2 * i];
          ring_[2 * slot + 1] = block[2 * i + 1];
        }
        head_.store(h + period_);
      }
      consumed_.wait(seen);
    }
  }

  static void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<SdlSoundDevice*>(userdata);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const uint32_t want = static_cast<uint32_t>(len) / 4;
    uint32_t t = self->tail_.load();
    const uint32_t available = self->head_.load() - t;
    const uint32_t n = std::min(want, available);
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t slot = (t + i) & (kRingFrames - 1);
      out[2 * i] = self->ring_[2 * slot];
      out[2 * i + 1] = self->ring_[2 * slot + 1];
    }
    if (n < want) std::memset(out + 2 * n, 0, static_cast<std::size_t>(want - n) * 4);
    self->tail_.store(t + n);
    self->consumed_.fetch_add(1);
    self->consumed_.notify_one();
  }

  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  uint32_t period_ = 1024;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<uint32_t> consumed_{0};
  std::atomic<uint32_t> head_{0};
  std::atomic<uint32_t> tail_{0};
  int16_t ring_[kRingFrames * 2] = {};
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
