// The voice player.
#include "sound/voice_player.h"

#include "sound/sound_device.h"

void CVoicePlayer::SetKindVolume(int kind, float v) {
  kindVolumes_[kind == kVolumeVoice ? 0 : 1] = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

float CVoicePlayer::GetKindVolume(int kind) const { return kindVolumes_[kind == kVolumeVoice ? 0 : 1]; }

void CVoicePlayer::ResetCharacterVolumes() {}

CVoicePlayer& GetVoicePlayer() {
  static CVoicePlayer player;
  return player;
}
