// The voice player.
#include "sound/voice_player.h"

#include "diagnostics/log_file.h"
#include "platform/text/text.h"
#include "resources/resource_manager.h"
#include "settings/configuration.h"
#include "sound/bgm_player.h"
#include "sound/block_io.h"
#include "sound/sound_device.h"

namespace {

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// A volume of the table: 1 when missing, zero or negative.
float VolumeSetting(const ConfigSection* section, const std::u16string& key) {
  double v = GetConfigReal(section, key);
  return v > 0.0 ? static_cast<float>(v) : 1.0f;
}

}  // namespace

// For a name starting with "ab" the key is 0x00620061. A name of one character takes its
// terminator as the second unit, leaving the high half zero. Null and empty names give 0, the
// value SetCharacterVolume takes to mean the defaults.
uint32_t VoiceKeyOf(const char16_t* name) {
  if (!name || !name[0]) return 0;
  return static_cast<uint32_t>(name[0]) | (static_cast<uint32_t>(name[1]) << 16);
}

CVoicePlayer::CVoicePlayer() { Init(); }
CVoicePlayer::~CVoicePlayer() { Clear(); }

void CVoicePlayer::Init() {
  // Channels hold indexes into characters_, so they are dropped before the table is rebuilt.
  Clear();
  kindVolumes_[0] = kindVolumes_[1] = 1.0f;
  enabledMask_ = 0xFFFFFFFFu;
  ReadCharacterTable(false);
}

void CVoicePlayer::Clear() {
  channels_.clear();
  ClearList();
}

// With volumesOnly the keys, masks and length of the table stay, so the indexes held by existing
// channels remain valid while the volumes are read again.
void CVoicePlayer::ReadCharacterTable(bool volumesOnly) {
  const ConfigSection* section = GetConfiguration().FindSection(u"config screen");
  if (!volumesOnly) {
    characters_.clear();
    for (int n = 1;; ++n) {
      std::u16string key = platform::text::Format(u"voice%02d", n);
      const char16_t* value = ConfigSection::GetString(section, key);
      // The first missing number ends the table: with voice01, voice02 and voice04 set, two
      // characters are read.
      if (!value) break;
      VoiceCharacter c;
      c.key = VoiceKeyOf(value);
      characters_.push_back(c);
    }
    defaultMask_ = GetConfigUnsigned(section, u"voice ex mask");
  }
  for (std::size_t i = 0; i < characters_.size(); ++i) {
    // The companions are named after the table key ("voice01 mask"), as the extra entry's are
    // after "voice ex", not after the character the key names.
    const std::u16string base = platform::text::Format(u"voice%02d", static_cast<int>(i + 1));
    if (!volumesOnly) characters_[i].mask = GetConfigUnsigned(section, base + u" mask");
    characters_[i].voice = VolumeSetting(section, base + u" voice");
    characters_[i].bgv = VolumeSetting(section, base + u" bgv");
  }
  defaultVoice_ = VolumeSetting(section, u"voice ex voice");
  defaultBgv_ = VolumeSetting(section, u"voice ex bgv");
}

void CVoicePlayer::ResetCharacterVolumes() {
  enabledMask_ = 0xFFFFFFFFu;
  // An empty table gets a full read, otherwise the volumes alone are refreshed. Tracks already
  // running keep their level until a volume is applied to them again.
  ReadCharacterTable(!characters_.empty());
}

// Returns the first match, or -1, which makes the callers fall back to the default mask and
// volumes.
int CVoicePlayer::CharacterIndex(uint32_t key) const {
  for (std::size_t i = 0; i < characters_.size(); ++i) {
    if (characters_[i].key == key) return static_cast<int>(i);
  }
  return -1;
}

VoiceChannel* CVoicePlayer::Find(uint32_t key) {
  for (VoiceChannel& c : channels_) {
    if (c.key == key) return &c;
  }
  return nullptr;
}

const VoiceChannel* CVoicePlayer::FindChannel(uint32_t key) const {
  for (const VoiceChannel& c : channels_) {
    if (c.key == key) return &c;
  }
  return nullptr;
}

VoiceChannel* CVoicePlayer::AddChannel(uint32_t key, bool keepBgv, float pan) {
  VoiceChannel c;
  c.key = key;
  c.character = CharacterIndex(key);
  // The mask is copied when the channel is made; later changes to the table do not reach it.
  c.mask = c.character >= 0 ? characters_[c.character].mask : defaultMask_;
  c.keepBgv = keepBgv;
  c.pan = pan;
  channels_.push_back(std::move(c));
  // The pointer leads into the vector and holds only until channels_ next grows or is cleared.
  return &channels_.back();
}

float CVoicePlayer::VoiceVolumeOf(const VoiceChannel& c) const {
  return c.character >= 0 ? characters_[c.character].voice : defaultVoice_;
}

float CVoicePlayer::BgvVolumeOf(const VoiceChannel& c) const {
  return c.character >= 0 ? characters_[c.character].bgv : defaultBgv_;
}

uint32_t CVoicePlayer::Play(int kind, const char16_t* name, bool keepBgv, bool hold) {
  if (!name || !GetSoundDevice().IsCreated()) return 0;
  const uint32_t key = VoiceKeyOf(name);
  VoiceChannel* channel = Find(key);
  if (!channel) channel = AddChannel(key, keepBgv, 0.0f);
  // A bgv leaves the flag of an existing channel alone, since the flag belongs to the voice that
  // was started last.
  if (kind == kVolumeVoice) channel->keepBgv = keepBgv;
  return PlayOnChannel(kind, *channel, name, hold) ? key : 0;
}

bool CVoicePlayer::PlayOnChannel(int kind, VoiceChannel& channel, const char16_t* name, bool hold) {
  // The lookup comes first, so an unknown name leaves the slot and whatever it is playing as they
  // were.
  ResourceHandle handle = GetResourceManager().GetHandle(kResourceVoice, name);
  if (!handle) return false;
  const bool isVoice = kind == kVolumeVoice;
  VoiceSlot& slot = isVoice ? channel.voice : channel.bgv;
  // The slot's track is created once and reused by later plays on this channel.
  if (!slot.track) {
    auto track = std::make_unique<CAudioTrack_OGG>();
    if (!track->Init()) return false;
    slot.track = std::move(track);
  }
  float volume;
  if (isVoice) {
    // The bgv is turned down to zero, not stopped, and bgvMuted records that UpdateBgmAttenuation
    // has to turn it up again once the voice has ended.
    if (channel.bgv.track && !channel.keepBgv) {
      channel.bgv.track->SetVolume(0.0f);
      channel.bgvMuted = true;
    }
    volume = VoiceVolumeOf(channel) * kindVolumes_[0];
  } else {
    // A bgv that starts while its character is speaking begins silent. Otherwise its level is the
    // character's volume times the kind's: 0.8 and 0.5 give 0.4.
    if (channel.voice.track && channel.voice.track->IsPlaying() && !channel.keepBgv) channel.bgvMuted = true;
    volume = BgvVolumeOf(channel) * (channel.bgvMuted ? 0.0f : kindVolumes_[1]);
  }
  // A file that cannot be opened fails here: the track would otherwise wait the whole ready
  // time on every play for a stream that never starts.
  if (slot.track->Open(std::move(handle)) < 0) {
    GetLog().Print(kLogWarning, u"CVoicePlayer::PlayOnChannel : 音声が開けません : %s\n", name);
    // An empty name marks a slot with nothing to restart; RestartVoice and GetLongestVoiceLength
    // both check for it.
    slot.name.clear();
    return false;
  }
  slot.name = name;
  slot.track->SetLoopCount(isVoice ? 0 : -1);
  slot.track->SetVolume(volume);
  slot.track->SetPan(channel.pan);
  // By now the slot is fully loaded, so ToggleCharacter can start the sound when the character is
  // switched on again.
  if (!Enabled(channel)) return false;
  // With hold the sound is loaded and counts as a success, but it is left for a later start.
  if (!hold) slot.track->Play(0.0f);
  return true;
}

bool CVoicePlayer::IsAnyVoicePlaying() const {
  for (const VoiceChannel& c : channels_) {
    if (c.voice.track && c.voice.track->IsPlaying()) return true;
  }
  return false;
}

bool CVoicePlayer::IsVoicePlaying(uint32_t key) const {
  const VoiceChannel* c = FindChannel(key);
  return c && c->voice.track && c->voice.track->IsPlaying();
}

float CVoicePlayer::GetLongestVoiceLength() const {
  float longest = 0.0f;
  for (const VoiceChannel& c : channels_) {
    // A voice stopped with its track kept has no name and is left out, as are disabled characters,
    // which are not heard.
    if (c.voice.name.empty() || !c.voice.track || !Enabled(c)) continue;
    if (c.voice.track->GetDuration() > longest) longest = c.voice.track->GetDuration();
  }
  return longest;
}

void CVoicePlayer::UpdateBgmAttenuation() {
  bool voicePlaying = false;
  for (const auto& t : replay_) {
    if (t && t->IsPlaying()) {
      voicePlaying = true;
      break;
    }
  }
  // While a replay track plays, the channels are not visited at all, so the muted bgvs stay silent
  // until the replay is over.
  if (!voicePlaying) {
    for (VoiceChannel& c : channels_) {
      // The loop runs through without a break because each silent channel must get its bgv back.
      // If one character speaks and another has finished, the second one's bgv returns while the
      // music stays turned down.
      if (c.voice.track && c.voice.track->IsPlaying()) {
        voicePlaying = true;
      } else if (c.bgvMuted && c.bgv.track) {
        c.bgv.track->SetVolume(BgvVolumeOf(c) * kindVolumes_[1]);
        c.bgvMuted = false;
      }
    }
  }
  CBgmPlayer& bgm = GetBgmPlayer();
  // The music player is called on a change of state only, so calling this repeatedly does not
  // start the same transition again.
  if (voicePlaying != bgm.IsAttenuated()) bgm.SetAttenuated(voicePlaying);
}

bool CVoicePlayer::NeedsAttenuationUpdates() const {
  for (const auto& t : replay_)
    if (t && t->IsPlaying()) return true;
  for (const VoiceChannel& c : channels_)
    if ((c.voice.track && c.voice.track->IsPlaying()) || (c.bgvMuted && c.bgv.track)) return true;
  return GetBgmPlayer().IsAttenuated();
}

// Mutes the bgv as a new voice would, then plays the loaded voice from its start. A track whose
// name was cleared is a leftover of StopKind with keep; it is released here and the result is
// false.
bool CVoicePlayer::RestartVoice(VoiceChannel& c) {
  if (!c.keepBgv && c.bgv.track) {
    c.bgv.track->SetVolume(0.0f);
    c.bgvMuted = true;
  }
  if (c.voice.track) {
    if (!c.voice.name.empty()) return c.voice.track->Restart(0.0f) >= 0;
    c.voice.track.reset();
  }
  return false;
}

bool CVoicePlayer::Replay() {
  bool any = false;
  for (VoiceChannel& c : channels_) {
    // Voices still playing are left to finish, and disabled characters are skipped.
    if (!Enabled(c) || !c.voice.track || c.voice.track->IsPlaying()) continue;
    if (RestartVoice(c)) any = true;
  }
  return any;
}

void CVoicePlayer::StopKind(int kind, bool keep) {
  for (VoiceChannel& c : channels_) {
    if (kind == kVolumeVoice) {
      c.keepBgv = false;
      // With keep the track survives but loses its name, so a voice in progress is not cut off
      // here, yet Replay will not repeat it. The channel itself stays, and its pan with it.
      c.voice.Clear(keep);
    } else {
      c.bgvMuted = false;
      c.bgv.Clear();
    }
  }
}

void CVoicePlayer::StopBgv(uint32_t key) {
  if (VoiceChannel* c = Find(key)) {
    c->bgvMuted = false;
    c->bgv.Clear();
  }
}

// Unlike StopKind this removes the channels too, so their pans are forgotten. Tracks of the replay
// list are not touched.
void CVoicePlayer::StopAll() {
  for (VoiceChannel& c : channels_) {
    c.keepBgv = c.bgvMuted = false;
    c.voice.Clear();
    c.bgv.Clear();
  }
  channels_.clear();
}

void CVoicePlayer::ToggleCharacter(int bit) {
  // The remainder keeps the shift within 0..31: bit 33 acts as bit 1, and -1 as bit 31.
  const uint32_t flag = 1u << (static_cast<uint32_t>(bit) % 32);
  enabledMask_ ^= flag;
  for (VoiceChannel& c : channels_) {
    if (!(c.mask & flag)) continue;
    // Enabled tests the whole mask, so a channel with mask 0x3 still counts as enabled when bit 0
    // goes off while bit 1 is on.
    if (Enabled(c)) {
      // The bgv starts before the voice, because RestartVoice then mutes it unless keepBgv is set.
      if (c.bgv.track) c.bgv.track->Play(0.0f);
      RestartVoice(c);
    } else {
      if (c.voice.track) c.voice.track->FadeOut(0.0f);
      if (c.bgv.track) c.bgv.track->FadeOut(0.0f);
    }
  }
}

void CVoicePlayer::SetPan(uint32_t key, float pan) {
  VoiceChannel* c = Find(key);
  if (!c) {
    // A pan may be set before the character has played anything; the channel made here holds it
    // for the first Play.
    AddChannel(key, false, pan);
    return;
  }
  c->pan = pan;
  if (c->voice.track) c->voice.track->SetPan(pan);
  if (c->bgv.track) c->bgv.track->SetPan(pan);
}

void CVoicePlayer::ResetPan() {
  for (VoiceChannel& c : channels_) {
    c.pan = 0.0f;
    if (c.voice.track) c.voice.track->SetPan(0.0f);
    if (c.bgv.track) c.bgv.track->SetPan(0.0f);
  }
}

void CVoicePlayer::SetKindVolume(int kind, float v) {
  v = Clamp01(v);
  const bool isVoice = kind == kVolumeVoice;
  kindVolumes_[isVoice ? 0 : 1] = v;
  for (VoiceChannel& c : channels_) {
    if (isVoice) {
      if (c.voice.track) c.voice.track->SetVolume(v * VoiceVolumeOf(c));
    } else if (c.bgv.track) {
      // A muted bgv stays at zero. The new kind volume is already stored and is used when
      // UpdateBgmAttenuation turns the bgv up.
      c.bgv.track->SetVolume(c.bgvMuted ? 0.0f : v * BgvVolumeOf(c));
    }
  }
}

float CVoicePlayer::GetKindVolume(int kind) const { return kindVolumes_[kind == kVolumeVoice ? 0 : 1]; }

void CVoicePlayer::SetCharacterVolume(uint32_t key, int kind, float v) {
  v = Clamp01(v);
  const bool isVoice = kind == kVolumeVoice;
  int index = -1;
  if (key == 0) {
    (isVoice ? defaultVoice_ : defaultBgv_) = v;
  } else {
    index = CharacterIndex(key);
    // An unknown key changes nothing; it does not fall back to the defaults, which are set through
    // key 0.
    if (index < 0) return;
    (isVoice ? characters_[index].voice : characters_[index].bgv) = v;
  }
  for (VoiceChannel& c : channels_) {
    // Key 0 reaches the channels whose character is not in the table, the ones that use the
    // defaults.
    bool matches = key == 0 ? c.character < 0 : c.key == key;
    if (!matches) continue;
    if (isVoice) {
      if (c.voice.track) c.voice.track->SetVolume(kindVolumes_[0] * v);
    } else if (c.bgv.track) {
      c.bgv.track->SetVolume(c.bgvMuted ? 0.0f : kindVolumes_[1] * v);
    }
  }
}

float CVoicePlayer::GetCharacterVolume(uint32_t key, int kind) const {
  int index = CharacterIndex(key);
  const bool isVoice = kind == kVolumeVoice;
  // A key missing from the table reads the defaults, the volumes its channel would play with.
  if (index < 0) return isVoice ? defaultVoice_ : defaultBgv_;
  return isVoice ? characters_[index].voice : characters_[index].bgv;
}

void CVoicePlayer::ApplyVolume() {
  for (VoiceChannel& c : channels_) {
    if (c.voice.track) c.voice.track->SetVolume(kindVolumes_[0] * VoiceVolumeOf(c));
    if (c.bgv.track) c.bgv.track->SetVolume(BgvVolumeOf(c) * (c.bgvMuted ? 0.0f : kindVolumes_[1]));
  }
}

void CVoicePlayer::PlayList(int count, const char16_t* const* names) {
  if (count <= 0 || !names || !GetSoundDevice().IsCreated()) return;
  // The bgvs muted here come back through UpdateBgmAttenuation after the replay tracks and the
  // channel's own voice have ended.
  for (VoiceChannel& c : channels_) {
    if (c.voice.track) c.voice.track->FadeOut(0.5f);
    if (c.bgv.track) {
      c.bgv.track->SetVolume(0.0f);
      c.bgvMuted = true;
    }
  }
  ClearList();
  // One slot per name, so a track's index matches its position in the list. A null name or one
  // that cannot be played leaves its slot null, which the loops over replay_ have to check for.
  replay_.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (!names[i]) continue;
    ResourceHandle handle = GetResourceManager().GetHandle(kResourceVoice, names[i]);
    if (!handle) continue;
    auto track = std::make_unique<CAudioTrack_OGG>();
    if (!track->Init()) continue;
    if (track->Open(std::move(handle)) < 0) {
      GetLog().Print(kLogWarning, u"CVoicePlayer::PlayList : 音声が開けません : %s\n", names[i]);
      continue;
    }
    int index = CharacterIndex(VoiceKeyOf(names[i]));
    // Replay tracks have no channel, so the volume is taken straight from the table, with the
    // default for an unknown character.
    track->SetVolume(kindVolumes_[0] * (index >= 0 ? characters_[index].voice : defaultVoice_));
    track->Play(0.0f);
    replay_[i] = std::move(track);
  }
}

void CVoicePlayer::ClearList() { replay_.clear(); }

// No entry count is written: three characters give 3 + 3 * 3 + 2 = 14 values, and Load can split
// them correctly only with a table of the same length. The masks are not saved.
void CVoicePlayer::Save(std::vector<uint8_t>& out) const {
  sound_block::PutF32(out, kindVolumes_[0]);
  sound_block::PutF32(out, kindVolumes_[1]);
  sound_block::PutU32(out, enabledMask_);
  for (const VoiceCharacter& c : characters_) {
    sound_block::PutU32(out, c.key);
    sound_block::PutF32(out, c.voice);
    sound_block::PutF32(out, c.bgv);
  }
  sound_block::PutF32(out, defaultVoice_);
  sound_block::PutF32(out, defaultBgv_);
}

bool CVoicePlayer::Load(const uint8_t*& p, const uint8_t* end) {
  // Read whole before anything changes, so that a short block leaves the player as it was.
  const uint8_t* q = p;
  float kinds[2];
  uint32_t mask;
  if (!sound_block::GetF32(q, end, kinds[0]) || !sound_block::GetF32(q, end, kinds[1]) ||
      !sound_block::GetU32(q, end, mask)) {
    return false;
  }
  // Working on a copy of the table fixes the number of entries to read and carries over the masks,
  // which the block does not contain.
  std::vector<VoiceCharacter> table = characters_;
  for (VoiceCharacter& c : table) {
    if (!sound_block::GetU32(q, end, c.key) || !sound_block::GetF32(q, end, c.voice) ||
        !sound_block::GetF32(q, end, c.bgv)) {
      return false;
    }
  }
  float defaults[2];
  if (!sound_block::GetF32(q, end, defaults[0]) || !sound_block::GetF32(q, end, defaults[1])) return false;
  p = q;
  kindVolumes_[0] = kinds[0];
  kindVolumes_[1] = kinds[1];
  enabledMask_ = mask;
  // The length is unchanged, so the channels' indexes stay in range.
  characters_ = std::move(table);
  defaultVoice_ = defaults[0];
  defaultBgv_ = defaults[1];
  ApplyVolume();
  return true;
}

CVoicePlayer& GetVoicePlayer() {
  // The first call constructs the player, and Init reads the character table at that moment, so
  // the settings must be loaded before it for the table to be filled.
  static CVoicePlayer player;
  return player;
}
