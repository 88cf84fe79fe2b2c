// The bank of system sounds ("done", "cancel", "check", ...): static tracks cached by name and
// played from memory, with one common volume. One sound never overlaps itself.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "sound/audio_track_static.h"

class CSystemSoundBank {
 public:
  CSystemSoundBank() = default;
  ~CSystemSoundBank();
  CSystemSoundBank(const CSystemSoundBank&) = delete;
  CSystemSoundBank& operator=(const CSystemSoundBank&) = delete;

  // Decodes the se-category sound of that name into the cache; false for a null name, no device,
  // a name already cached, or a sound that cannot be read.
  bool Load(const char16_t* name);
  bool Preload(const char16_t* name) { return Load(name); }
  bool Play(const char16_t* name);
  // v cut to 0..1, applied to every cached sound.
  void SetVolume(float v);
  void ApplyVolume();
  float GetVolume() const { return volume_; }
  void Clear();

  bool IsLoaded(const char16_t* name) const { return name && tracks_.count(name) != 0; }
  CAudioTrackStatic_OGG* Find(const char16_t* name) const;

 private:
  std::map<std::u16string, std::unique_ptr<CAudioTrackStatic_OGG>> tracks_;
  float volume_ = 1.0f;
  std::u16string lastName_;
  CAudioTrackStatic_OGG* lastTrack_ = nullptr;
};

CSystemSoundBank& GetSystemSoundBank();
