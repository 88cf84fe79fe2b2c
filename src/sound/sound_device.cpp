// The sound device holder: device creation at start-up, the master volume and the conversions
// every track uses.
#include "sound/sound_device.h"

#include <cmath>


namespace sound = platform::sound;

CSoundDevice::~CSoundDevice() = default;

int32_t CSoundDevice::Create(void* mainWindow) {
  if (device_) return sound::kOk;
  int32_t hr = sound::GetSoundSystem().CreateDevice(device_);
  if (hr < 0 || !device_) {
    device_.reset();
    if (hr >= 0) hr = sound::kFail;
    return hr;
  }
  // A refused cooperative level keeps the device; the caller logs the code.
  hr = device_->SetCooperativeLevel(mainWindow, sound::kCooperativePriority);
  if (hr < 0) return hr;
  SetPrimaryFormat();
  return sound::kOk;
}

void CSoundDevice::Destroy() { device_.reset(); }

bool CSoundDevice::SetPrimaryFormat() {
  if (!device_) return false;
  sound::WaveFormat format;
  format.formatTag = 1;
  format.channels = 2;
  format.samplesPerSec = 44100;
  format.avgBytesPerSec = 176400;
  format.blockAlign = 4;
  format.bitsPerSample = 16;
  return device_->SetPrimaryFormat(format) >= 0;
}

void CSoundDevice::SetMasterVolume(float v) {
  masterVolume_.store(v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v), std::memory_order_relaxed);
}

void CSoundDevice::SetApplicationActive(bool active) {
  if (device_) device_->SetApplicationActive(active);
}

int32_t CSoundDevice::CreateBuffer(uint32_t flags, uint32_t bytes, const sound::WaveFormat& format,
                                   std::shared_ptr<sound::ISoundBuffer>& out) {
  out.reset();
  if (!device_) return sound::kFail;
  sound::BufferDesc desc;
  desc.flags = bufferCaps_ | flags | sound::kCapsLocSoftware;
  desc.bytes = bytes;
  desc.format = format;
  std::unique_ptr<sound::ISoundBuffer> buffer;
  int32_t hr = device_->CreateBuffer(desc, buffer);
  if (hr < 0) return hr;
  out = std::move(buffer);
  return sound::kOk;
}

int32_t CSoundDevice::ToAttenuation(float v) const {
  float x = v * GetMasterVolume();
  if (x == 0.0f) return sound::kVolumeMin;
  float l = static_cast<float>(std::log10(x));
  // A NaN (a negative volume) or anything below the floor is silence.
  if (!(l * 20.0f * 100.0f > -10000.0f)) return sound::kVolumeMin;
  // An infinite volume read from a damaged file would not fit the int: full volume.
  if (!(l * 20.0f * 100.0f < 0.0f)) return 0;
  return static_cast<int32_t>(l * 20.0f * 100.0f);
}

int32_t CSoundDevice::ToPan(float pan) {
  float p = pan * 10000.0f;
  if (!(p > -10000.0f)) return -10000;
  if (p > 10000.0f) return 10000;
  return static_cast<int32_t>(p);
}

CSoundDevice& GetSoundDevice() {
  static CSoundDevice device;
  return device;
}

float GetMasterVolume() { return GetSoundDevice().GetMasterVolume(); }
