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
  // Loads a voice (kind 4) or background voice (kind 5) on its character's channel and, unless
  // hold is set, starts it; keepBgv leaves the character's background voice audible. The key of
  // the channel, 0 on failure (always, until the channels exist).
  uint32_t Play(int /*kind*/, const char16_t* /*name*/, bool /*keepBgv*/, bool /*hold*/) { return 0; }
  // Seconds of the longest voice loaded on an enabled channel; 0 when none.
  float GetLongestVoiceLength() const { return 0.0f; }
  // Restarts every loaded voice that is not playing; true when any was.
  bool Replay() { return false; }
  // Kind 4 stops the voices (a kept track plays on without its name), other kinds the
  // background voices.
  void StopKind(int /*kind*/, bool /*keep*/) {}
  void StopBgv(uint32_t /*characterKey*/) {}
  void StopAll() {}
  void SetPan(uint32_t /*characterKey*/, float /*pan*/) {}
  void ResetPan() {}

 private:
  float kindVolumes_[2] = {1.0f, 1.0f};
};

CVoicePlayer& GetVoicePlayer();
