// The bank of system sounds ("done", "cancel", "check", ...): their common volume for now; the
// cached tracks join with the static tracks.
#pragma once

class CSystemSoundBank {
 public:
  // v cut to 0..1.
  void SetVolume(float v);
  float GetVolume() const { return volume_; }
  // The static tracks join with the sound output; until then a sound cannot be preloaded.
  bool Preload(const char16_t* /*name*/) { return false; }
  void Clear() {}
  // Plays a cached sound (never overlapping itself); false while no sound is cached.
  bool Play(const char16_t* /*name*/) { return false; }

 private:
  float volume_ = 1.0f;
};

CSystemSoundBank& GetSystemSoundBank();
