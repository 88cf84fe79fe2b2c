// The background-music player.
#include "sound/bgm_player.h"

namespace {
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
}  // namespace

void CBgmPlayer::SetVolume(float v) { volume_ = Clamp01(v); }
void CBgmPlayer::SetAttenuation(float v) { attenuation_ = Clamp01(v); }

CBgmPlayer& GetBgmPlayer() {
  static CBgmPlayer player;
  return player;
}
