// The sound-effect player.
#include "sound/se_player.h"

#include "sound/sound_device.h"

void CSePlayer::SetGroupVolume(int kind, float v) {
  groupVolumes_[kind == kVolumeSe ? 0 : 1] = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

CSePlayer& GetSePlayer() {
  static CSePlayer player;
  return player;
}
