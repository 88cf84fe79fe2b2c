// The system-sound bank.
#include "sound/system_sound_bank.h"

#include "resources/resource_manager.h"
#include "sound/sound_device.h"

namespace sound = platform::sound;

CSystemSoundBank::~CSystemSoundBank() = default;

bool CSystemSoundBank::Load(const char16_t* name) {
  // A cached name is refused, not replaced, which keeps the pointer in lastTrack_ valid while
  // other sounds are loaded.
  if (!name || !GetSoundDevice().IsCreated() || tracks_.count(name)) return false;
  auto track = std::make_unique<CAudioTrackStatic_OGG>();
  // A failed track is dropped before it reaches the map, so the same name can be tried again
  // later.
  if (track->Load(GetResourceManager().GetHandle(kResourceSe, name)) < 0) return false;
  tracks_.emplace(name, std::move(track));
  return true;
}

bool CSystemSoundBank::Play(const char16_t* name) {
  if (!name || !GetSoundDevice().IsCreated()) return false;
  // The sound played last is restarted without a map lookup. Its volume needs no setting here,
  // because SetVolume updates the cached tracks as it changes.
  if (lastTrack_ && lastName_ == name) {
    if (sound::ISoundBuffer* buffer = lastTrack_->GetBuffer()) {
      buffer->Stop();
      // Stopping keeps the position; the sound starts again from its beginning.
      buffer->SetCurrentPosition(0);
      buffer->Play(0);
    }
    return true;
  }
  CAudioTrackStatic_OGG* track = Find(name);
  if (!track) return false;
  lastName_ = name;
  // A borrowed pointer: the map owns the track, and adding further names does not move it.
  lastTrack_ = track;
  // Load does not set a volume, so a newly cached sound receives the common one here.
  track->SetVolume(volume_);
  if (sound::ISoundBuffer* buffer = track->GetBuffer()) buffer->Play(0);
  return true;
}

CAudioTrackStatic_OGG* CSystemSoundBank::Find(const char16_t* name) const {
  if (!name) return nullptr;
  auto it = tracks_.find(name);
  return it == tracks_.end() ? nullptr : it->second.get();
}

void CSystemSoundBank::SetVolume(float v) {
  volume_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
  ApplyVolume();
}

void CSystemSoundBank::ApplyVolume() {
  for (auto& [name, track] : tracks_) track->SetVolume(volume_);
}

// The last name and pointer must go together with the tracks, or playing the same name again would
// follow a pointer to a deleted track.
void CSystemSoundBank::Clear() {
  tracks_.clear();
  volume_ = 1.0f;
  lastName_.clear();
  lastTrack_ = nullptr;
}

CSystemSoundBank& GetSystemSoundBank() {
  static CSystemSoundBank bank;
  return bank;
}
