// The background-music player: two streaming tracks used in turn so that a change of music
// cross-fades, and the attenuation that lowers the music while a voice plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sound/audio_track.h"

class CBgmPlayer {
 public:
  CBgmPlayer();
  ~CBgmPlayer();
  CBgmPlayer(const CBgmPlayer&) = delete;
  CBgmPlayer& operator=(const CBgmPlayer&) = delete;

  // Starts the bgm-category music of that name, fading the old one out over the same time.
  // False for a null name, no device or no such music; playing what already plays changes nothing.
  bool Play(const char16_t* name, float fadeSeconds, bool loop);
  void FadeOut(float seconds);
  // Both cut to 0..1, then applied.
  void SetVolume(float v);
  void SetAttenuation(float v);
  void ApplyVolume();
  float GetVolume() const { return volume_; }
  float GetAttenuation() const { return attenuation_; }
  // The voice player's switch of the attenuation.
  bool IsAttenuated() const { return attenuated_; }
  void SetAttenuated(bool on);
  // Clears the name, releases both tracks; used at shutdown.
  void Stop();

  // The music block of save\common.dat: volume, attenuation. Load stores them as read and
  // applies them; false (nothing changed) when the block is short.
  void Save(std::vector<uint8_t>& out) const;
  bool Load(const uint8_t*& p, const uint8_t* end);

  const std::u16string& GetName() const { return name_; }
  bool IsPlaying() const { return playing_; }
  int GetCurrent() const { return current_; }
  CAudioTrack_OGG& Track(int i) { return tracks_[i & 1]; }

 private:
  std::u16string name_;
  CAudioTrack_OGG tracks_[2];
  int current_ = 1;
  float volume_ = 1.0f;
  float attenuation_ = 1.0f;
  bool playing_ = false;
  bool attenuated_ = false;
};

CBgmPlayer& GetBgmPlayer();
