// The sound-effect player: a one-shot group and a looping group, each with its volume. The
// effects themselves join with the static and streaming tracks.
#pragma once

class CSePlayer {
 public:
  // kind 2 ("se") sets the one-shot group, any other kind the looping group; v is cut to 0..1.
  void SetGroupVolume(int kind, float v);
  float GetGroupVolume(int group) const { return groupVolumes_[group == 0 ? 0 : 1]; }
  // Stops and deletes every track; there are none until the effect playback exists.
  void Clear() {}
  // Until the effect playback exists nothing plays: Play reports failure and the stops have
  // nothing to stop.
  bool Play(const char16_t* /*name*/, int /*loopCount*/) { return false; }
  void Stop(const char16_t* /*name*/) {}
  // The first effect of that name in the group of the kind (2 one-shot, else looping) only.
  void StopInGroup(int /*kind*/, const char16_t* /*name*/) {}
  void StopGroup(int /*kind*/) {}
  void StopAll() {}

 private:
  float groupVolumes_[2] = {1.0f, 1.0f};
};

CSePlayer& GetSePlayer();
