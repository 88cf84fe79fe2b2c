// The process-wide sound device holder and the master volume that scales every sound, with the
// conversions from linear volumes and pans to the buffer units. Without a device every sound
// operation does nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/sound/sound.h"

// Shared numbering of the volumes of the sound players and the config screen.
enum VolumeKind : int {
  kVolumeMaster = 0,
  kVolumeBgm = 1,
  kVolumeSe = 2,
  kVolumeBgs = 3,
  kVolumeVoice = 4,
  kVolumeBgv = 5,
  kVolumeAttenuatedBgm = 6,
};

// COM-style results of the track operations.
constexpr int32_t kSoundOk = 0;
constexpr int32_t kSoundFail = static_cast<int32_t>(0x80004005u);

class CSoundDevice {
 public:
  CSoundDevice() = default;
  ~CSoundDevice();
  CSoundDevice(const CSoundDevice&) = delete;
  CSoundDevice& operator=(const CSoundDevice&) = delete;

  // Creates the device unless it exists: 0, or the failing result code (not logged: the
  // start-up logs it). A refused cooperative level keeps the device.
  int32_t Create(void* mainWindow);
  bool IsCreated() const { return device_ != nullptr; }
  // Drops the device (tests; the buffers made on it keep their own mixer alive).
  void Destroy();
  bool SetPrimaryFormat();

  // Stores v cut to 0..1; running tracks are not touched (the caller re-applies the players).
  void SetMasterVolume(float v);
  float GetMasterVolume() const { return masterVolume_.load(std::memory_order_relaxed); }

  void SetForceCreateBuffer(bool on) { forceRecreate_ = on; }
  bool GetForceCreateBuffer() const { return forceRecreate_; }
  // 0x8000: buffers keep playing while the window is inactive (global focus), or 0.
  void SetBufferFlags(uint32_t flags) { bufferCaps_ = flags; }
  uint32_t GetBufferFlags() const { return bufferCaps_; }
  // The main window's activation, for buffers without global focus.
  void SetApplicationActive(bool active);

  // A secondary buffer with the device's capability flags added: E_FAIL without a device.
  int32_t CreateBuffer(uint32_t flags, uint32_t bytes, const platform::sound::WaveFormat& format,
                       std::shared_ptr<platform::sound::ISoundBuffer>& out);

  // Linear volume (times the master volume) to hundredths of a dB, -10000 for silence.
  int32_t ToAttenuation(float v) const;
  // -1 (left) .. +1 (right) to -10000..10000.
  static int32_t ToPan(float pan);

 private:
  std::unique_ptr<platform::sound::ISoundDevice> device_;
  std::atomic<float> masterVolume_{1.0f};
  bool forceRecreate_ = false;
  uint32_t bufferCaps_ = 0;
};

CSoundDevice& GetSoundDevice();
float GetMasterVolume();
