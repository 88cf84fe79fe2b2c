// The background-music player.
#include "sound/bgm_player.h"

#include "resources/resource_manager.h"
#include "sound/block_io.h"
#include "sound/sound_device.h"

namespace {
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
}  // namespace

CBgmPlayer::CBgmPlayer() {
  name_.reserve(260);
  for (auto& t : tracks_) {
    t.Init();
    t.SetLoopCount(-1);
  }
}

CBgmPlayer::~CBgmPlayer() { Stop(); }

bool CBgmPlayer::Play(const char16_t* name, float fadeSeconds, bool loop) {
  if (!name || !GetSoundDevice().IsCreated()) return false;
  // FadeOut keeps name_, so a matching name alone does not mean the music still plays; with
  // playing_ false it is started again.
  if (playing_ && name_ == name) return true;
  // Looked up before anything changes, so an unknown name leaves the present music playing.
  ResourceHandle handle = GetResourceManager().GetHandle(kResourceBgm, name);
  if (!handle) return false;
  // Has to come before the switch, since it fades tracks_[current_]. current_ starts at 1, so the
  // first music takes track 0 and the next track 1.
  FadeOut(fadeSeconds);
  name_ = name;
  current_ ^= 1;
  playing_ = false;
  CAudioTrack_OGG& track = tracks_[current_];
  if (!track.IsInitialised()) track.Init();
  track.SetLoopCount(loop ? -1 : 0);
  if (track.Open(std::move(handle)) >= 0) {
    ApplyVolume();
    if (track.Play(fadeSeconds) >= 0) playing_ = true;
  }
  // True means the music was found. After a failed Open or Play playing_ stays false, so the same
  // name can be tried again.
  return true;
}

void CBgmPlayer::FadeOut(float seconds) {
  tracks_[current_].FadeOut(seconds);
  playing_ = false;
}

void CBgmPlayer::SetVolume(float v) {
  volume_ = Clamp01(v);
  ApplyVolume();
}

void CBgmPlayer::SetAttenuation(float v) {
  attenuation_ = Clamp01(v);
  ApplyVolume();
}

void CBgmPlayer::ApplyVolume() {
  // Volume 0.8 with attenuation 0.5 gives 0.4 while attenuated, else 0.8; the track fading out
  // gets it too.
  float v = volume_ * (attenuated_ ? attenuation_ : 1.0f);
  for (auto& t : tracks_) t.SetVolume(v);
}

void CBgmPlayer::SetAttenuated(bool on) {
  attenuated_ = on;
  ApplyVolume();
}

void CBgmPlayer::Stop() {
  name_.clear();
  for (auto& t : tracks_) t.Release();
  playing_ = false;
  if (attenuated_) {
    attenuated_ = false;
    ApplyVolume();
  }
}

void CBgmPlayer::Save(std::vector<uint8_t>& out) const {
  sound_block::PutF32(out, volume_);
  sound_block::PutF32(out, attenuation_);
}

bool CBgmPlayer::Load(const uint8_t*& p, const uint8_t* end) {
  // Read through a copy, so p moves past the eight bytes only when both values are there.
  const uint8_t* q = p;
  float volume, attenuation;
  if (!sound_block::GetF32(q, end, volume) || !sound_block::GetF32(q, end, attenuation)) return false;
  p = q;
  volume_ = volume;
  attenuation_ = attenuation;
  ApplyVolume();
  return true;
}

CBgmPlayer& GetBgmPlayer() {
  static CBgmPlayer player;
  return player;
}
