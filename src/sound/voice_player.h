// The voice player: the voice and background-voice volumes for now; the per-character channels
// join with the voice playback.
#pragma once

#include <cstdint>

class CVoicePlayer {
 public:
  // kind 4 sets the voice volume, any other kind the background-voice volume; v is cut to 0..1.
  void SetKindVolume(int kind, float v);
  float GetKindVolume(int kind) const;
  // Re-reads the per-character volumes from the settings.
  void ResetCharacterVolumes();

  // The channels join with the voice playback; until then no voice plays.
  bool IsAnyVoicePlaying() const { return false; }
  bool IsVoicePlaying(uint32_t /*characterKey*/) const { return false; }
  void UpdateBgmAttenuation() {}
  void Clear() {}

 private:
  float kindVolumes_[2] = {1.0f, 1.0f};
};

CVoicePlayer& GetVoicePlayer();
