// The sound-effect player.
#include "sound/se_player.h"

#include "resources/resource_manager.h"
#include "sound/block_io.h"
#include "sound/sound_device.h"

namespace {
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// Maps a volume kind to an index in groups_: kind 2 gives 0, the one-shot group, and kind 3 or any
// other value gives 1, the looping group.
int GroupOf(int kind) { return kind == kVolumeSe ? 0 : 1; }
}  // namespace

CSePlayer::CSePlayer() { Init(); }
CSePlayer::~CSePlayer() { Clear(); }

void CSePlayer::Init() {
  // Clear empties the entries but not the volumes, so the groups are rebuilt here to bring both
  // volumes back to 1.0. On the first call groups_ is still empty and Clear has nothing to do.
  Clear();
  groups_.clear();
  groups_.resize(2);
}

// The groups and their volumes stay: the core clears the player when it is deleted, and a
// later core (or a test) plays effects again at the volumes the settings gave.
void CSePlayer::Clear() {
  for (SeGroup& g : groups_) g.entries.clear();
}

const SeGroup* CSePlayer::Group(int group) const {
  return group >= 0 && static_cast<std::size_t>(group) < groups_.size() ? &groups_[group] : nullptr;
}

bool CSePlayer::Play(const char16_t* name, int32_t loopCount) {
  if (!name || !GetSoundDevice().IsCreated() || groups_.size() < 2) return false;
  // The sign of the loop count picks the group: 0 or 3 goes to the one-shot group, -1 to the
  // looping one.
  SeGroup& group = groups_[loopCount < 0 ? 1 : 0];
  ResourceHandle handle = GetResourceManager().GetHandle(kResourceSe, name);
  if (!handle) return false;
  auto track = std::make_unique<CAudioTrack_OGG>();
  if (!track->Init()) return false;
  track->Open(std::move(handle));
  track->SetLoopCount(loopCount);
  // The group volume is set before Play, so the effect does not begin at another level.
  track->SetVolume(group.volume);
  track->Play(0.0f);
  // The entry is added last, so the failure returns above leave the group unchanged. A name
  // already in the list gets a second entry of its own, and the two can sound together.
  group.entries.push_back({name, std::move(track)});
  return true;
}

void CSePlayer::Stop(const char16_t* name) {
  if (!name) return;
  // The script's stop of a looping effect by name: a looping track of the name is meant first.
  for (auto g = groups_.rbegin(); g != groups_.rend(); ++g) {
    for (auto it = g->entries.begin(); it != g->entries.end(); ++it) {
      if (it->name == name) {
        // Erasing destroys the track along with its entry and invalidates the iterator, so the
        // function has to return at once.
        g->entries.erase(it);
        return;
      }
    }
  }
}

bool CSePlayer::IsPlaying(const char16_t* name) const {
  if (!name) return false;
  for (const SeGroup& g : groups_) {
    for (const SeEntry& e : g.entries) {
      // A track that has ended stays in the list until it is stopped or cleared, so a matching
      // name alone does not mean that the effect is heard.
      if (e.name == name && e.track->IsPlaying()) return true;
    }
  }
  return false;
}

void CSePlayer::StopGroup(int kind) {
  if (groups_.size() < 2) return;
  groups_[GroupOf(kind)].entries.clear();
}

void CSePlayer::StopAll() {
  for (SeGroup& g : groups_) g.entries.clear();
}

void CSePlayer::SetGroupVolume(int kind, float v) {
  if (groups_.size() < 2) return;
  SeGroup& g = groups_[GroupOf(kind)];
  // The stored value also serves tracks started later, since Play reads it from the group.
  g.volume = Clamp01(v);
  for (SeEntry& e : g.entries) e.track->SetVolume(g.volume);
}

float CSePlayer::GetGroupVolume(int group) const {
  // Takes a group index, not a volume kind: 0 is the one-shot group, any other number the looping
  // one.
  const SeGroup* g = Group(group == 0 ? 0 : 1);
  return g ? g->volume : 1.0f;
}

void CSePlayer::ApplyVolume() {
  for (SeGroup& g : groups_) {
    for (SeEntry& e : g.entries) e.track->SetVolume(g.volume);
  }
}

void CSePlayer::Save(std::vector<uint8_t>& out) const {
  sound_block::PutF32(out, GetGroupVolume(0));
  sound_block::PutF32(out, GetGroupVolume(1));
}

bool CSePlayer::Load(const uint8_t*& p, const uint8_t* end) {
  // Reading goes through a copy, so the caller's position moves past the block only on success.
  const uint8_t* q = p;
  float v0, v1;
  if (!sound_block::GetF32(q, end, v0) || !sound_block::GetF32(q, end, v1) || groups_.size() < 2) return false;
  p = q;
  groups_[0].volume = v0;
  groups_[1].volume = v1;
  ApplyVolume();
  return true;
}

CSePlayer& GetSePlayer() {
  static CSePlayer player;
  return player;
}
