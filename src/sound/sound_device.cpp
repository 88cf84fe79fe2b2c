// The sound device holder.
#include "sound/sound_device.h"

void CSoundDevice::SetMasterVolume(float v) { masterVolume_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

CSoundDevice& GetSoundDevice() {
  static CSoundDevice device;
  return device;
}
