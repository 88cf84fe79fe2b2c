// The voice player: one channel per character with the voice of the current message and a
// looping background voice ("bgv"), the character table of the settings (masks and volumes),
// muting of a character's bgv while it speaks, music ducking while any voice plays, and the
// backlog's replay of a list of voices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/audio_track.h"

// The first two code units of a voice name, the first in the low half.
uint32_t VoiceKeyOf(const char16_t* name);

struct VoiceCharacter {
  uint32_t key = 0;
  uint32_t mask = 0;
  float voice = 1.0f;
  float bgv = 1.0f;
};

struct VoiceSlot {
  std::u16string name;
  std::unique_ptr<CAudioTrack_OGG> track;
  void Clear(bool keepTrack = false) {
    name.clear();
    if (!keepTrack) track.reset();
  }
};

struct VoiceChannel {
  uint32_t key = 0;
  uint32_t mask = 0;
  int character = -1;  // index into the table, -1: the defaults
  float pan = 0.0f;
  bool keepBgv = false;
  bool bgvMuted = false;
  VoiceSlot voice;
  VoiceSlot bgv;
};

class CVoicePlayer {
 public:
  CVoicePlayer();
  ~CVoicePlayer();
  CVoicePlayer(const CVoicePlayer&) = delete;
  CVoicePlayer& operator=(const CVoicePlayer&) = delete;

  // kind 4 voice (plays once), 5 bgv (loops); the character key, or 0 when nothing was loaded.
  // A disabled character's sound is loaded but not started, and 0 is returned.
  uint32_t Play(int kind, const char16_t* name, bool keepBgv, bool hold);
  bool IsAnyVoicePlaying() const;
  bool IsVoicePlaying(uint32_t key) const;
  float GetLongestVoiceLength() const;
  void UpdateBgmAttenuation();
  // Whether UpdateBgmAttenuation may still change something: a voice plays (a replay too), a
  // background voice waits to be turned up again, or the music is turned down.
  bool NeedsAttenuationUpdates() const;
  bool Replay();
  void StopKind(int kind, bool keep);
  void StopBgv(uint32_t key);
  void StopAll();
  void ToggleCharacter(int bit);
  void SetPan(uint32_t key, float pan);
  void ResetPan();
  // kind 4 sets the voice volume, any other kind the background-voice volume; v is cut to 0..1.
  void SetKindVolume(int kind, float v);
  float GetKindVolume(int kind) const;
  void SetCharacterVolume(uint32_t key, int kind, float v);
  float GetCharacterVolume(uint32_t key, int kind) const;
  void ApplyVolume();
  // The backlog's replay: every voice fades out, every bgv is muted, then each name that can be
  // played starts at once.
  void PlayList(int count, const char16_t* const* names);
  void ClearList();
  // The voice block of save\common.dat. Load reads the table's length of entries (keys
  // included), then applies the volumes; false (nothing changed) when the block is short.
  void Save(std::vector<uint8_t>& out) const;
  bool Load(const uint8_t*& p, const uint8_t* end);
  // Re-reads the per-character volumes and the defaults from the settings; all characters on.
  void ResetCharacterVolumes();
  void Init();
  void Clear();

  uint32_t GetEnabledMask() const { return enabledMask_; }
  const std::vector<VoiceCharacter>& Characters() const { return characters_; }
  const std::vector<VoiceChannel>& Channels() const { return channels_; }
  const VoiceChannel* FindChannel(uint32_t key) const;
  std::size_t ReplayCount() const { return replay_.size(); }
  const CAudioTrack_OGG* ReplayTrack(std::size_t i) const { return i < replay_.size() ? replay_[i].get() : nullptr; }

 private:
  VoiceChannel* Find(uint32_t key);
  VoiceChannel* AddChannel(uint32_t key, bool keepBgv, float pan);
  bool PlayOnChannel(int kind, VoiceChannel& channel, const char16_t* name, bool hold);
  bool RestartVoice(VoiceChannel& channel);
  bool Enabled(const VoiceChannel& channel) const { return (channel.mask & enabledMask_) != 0; }
  float VoiceVolumeOf(const VoiceChannel& channel) const;
  float BgvVolumeOf(const VoiceChannel& channel) const;
  int CharacterIndex(uint32_t key) const;
  void ReadCharacterTable(bool volumesOnly);

  std::vector<VoiceChannel> channels_;
  float kindVolumes_[2] = {1.0f, 1.0f};
  std::vector<std::unique_ptr<CAudioTrack_OGG>> replay_;
  std::vector<VoiceCharacter> characters_;
  uint32_t enabledMask_ = 0xFFFFFFFFu;
  uint32_t defaultMask_ = 0;
  float defaultVoice_ = 1.0f;
  float defaultBgv_ = 1.0f;
};

CVoicePlayer& GetVoicePlayer();
