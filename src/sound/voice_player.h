// The voice player: the voice and background-voice volumes for now; the per-character channels
// join with the voice playback.
#pragma once

class CVoicePlayer {
 public:
  // kind 4 sets the voice volume, any other kind the background-voice volume; v is cut to 0..1.
  void SetKindVolume(int kind, float v);
  float GetKindVolume(int kind) const;
  // Re-reads the per-character volumes from the settings.
  void ResetCharacterVolumes();

 private:
  float kindVolumes_[2] = {1.0f, 1.0f};
};

CVoicePlayer& GetVoicePlayer();
