// The process-wide sound device holder and the master volume that scales every sound. For now
// only the master volume is here; the device itself joins with the sound output.
#pragma once

#include <cstdint>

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

class CSoundDevice {
 public:
  // Stores v cut to 0..1; running tracks are not touched (the caller re-applies the players).
  void SetMasterVolume(float v);
  float GetMasterVolume() const { return masterVolume_; }

  // Until the sound output exists no device can be made: every sound operation then does
  // nothing, as with "disable audio". Create returns the failing result code.
  bool IsCreated() const { return false; }
  int32_t Create(void* /*mainWindow*/) { return static_cast<int32_t>(0x80004005u); }
  void SetForceCreateBuffer(bool on) { forceCreateBuffer_ = on; }
  bool GetForceCreateBuffer() const { return forceCreateBuffer_; }
  // 0x8000: buffers keep playing while the window is inactive (global focus), or 0.
  void SetBufferFlags(uint32_t flags) { bufferFlags_ = flags; }
  uint32_t GetBufferFlags() const { return bufferFlags_; }

 private:
  float masterVolume_ = 1.0f;
  bool forceCreateBuffer_ = false;
  uint32_t bufferFlags_ = 0x8000u;
};

CSoundDevice& GetSoundDevice();
