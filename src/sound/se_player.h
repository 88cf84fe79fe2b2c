// The sound-effect player: a one-shot group (volume kind "se") and a looping group (any other
// kind, "bgs"), each a list of streaming tracks in the order they were started.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/audio_track.h"

struct SeEntry {
  std::u16string name;
  std::unique_ptr<CAudioTrack_OGG> track;
};

struct SeGroup {
  float volume = 1.0f;
  std::vector<SeEntry> entries;
};

class CSePlayer {
 public:
  CSePlayer();
  ~CSePlayer();
  CSePlayer(const CSePlayer&) = delete;
  CSePlayer& operator=(const CSePlayer&) = delete;

  // Starts the se-category effect: loop count 0 once, n more passes, negative endless (the
  // looping group). False for a null name, no device or no such effect.
  bool Play(const char16_t* name, int32_t loopCount);
  // Removes the first entry of that exact name, the looping group first, then the one-shot one.
  void Stop(const char16_t* name);
  // Kind 2 empties the one-shot group, any other kind the looping group.
  void StopGroup(int kind);
  void StopAll();
  // kind 2 ("se") sets the one-shot group, any other kind the looping group; v is cut to 0..1.
  void SetGroupVolume(int kind, float v);
  float GetGroupVolume(int group) const;
  void ApplyVolume();
  // The sound-effect block of save\common.dat; Load stores the two values as read and applies
  // them, false (nothing changed) when the block is short.
  void Save(std::vector<uint8_t>& out) const;
  bool Load(const uint8_t*& p, const uint8_t* end);
  void Init();
  // Stops and deletes every track; the groups keep their volumes.
  void Clear();

  const SeGroup* Group(int group) const;
  bool IsPlaying(const char16_t* name) const;

 private:
  std::vector<SeGroup> groups_;
};

CSePlayer& GetSePlayer();
