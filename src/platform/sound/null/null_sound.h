// A sound backend for tests of a machine without audio: no device can be made.
#pragma once

#include "platform/sound/sound.h"

namespace platform::sound {

class NullSoundSystem final : public ISoundSystem {
 public:
  int32_t CreateDevice(std::unique_ptr<ISoundDevice>& out) override {
    out.reset();
    return kNoDriver;
  }
};

class ScopedNullSound {
 public:
  ScopedNullSound() { SetSoundSystem(&system); }
  ~ScopedNullSound() { SetSoundSystem(nullptr); }
  NullSoundSystem system;
};

}  // namespace platform::sound
