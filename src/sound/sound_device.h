// The process-wide sound device holder and the master volume that scales every sound. For now
// only the master volume is here; the device itself joins with the sound output.
#pragma once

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

 private:
  float masterVolume_ = 1.0f;
};

CSoundDevice& GetSoundDevice();
