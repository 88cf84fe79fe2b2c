// The system-sound bank.
#include "sound/system_sound_bank.h"

void CSystemSoundBank::SetVolume(float v) { volume_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

CSystemSoundBank& GetSystemSoundBank() {
  static CSystemSoundBank bank;
  return bank;
}
