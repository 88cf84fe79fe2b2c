// The background-music player. For now it keeps its volume and attenuation factor only; the
// tracks and cross-fades join with the streaming tracks.
#pragma once

class CBgmPlayer {
 public:
  // Both cut to 0..1.
  void SetVolume(float v);
  void SetAttenuation(float v);
  float GetVolume() const { return volume_; }
  float GetAttenuation() const { return attenuation_; }
  // The tracks join with the music playback; until then there is nothing to stop.
  void Stop() {}
  // Nothing plays until then: Play reports failure.
  bool Play(const char16_t* /*name*/, float /*fadeSeconds*/, bool /*loop*/) { return false; }
  void FadeOut(float /*seconds*/) {}

 private:
  float volume_ = 1.0f;
  float attenuation_ = 1.0f;
};

CBgmPlayer& GetBgmPlayer();
