// The system parameters' two blocks in the save files: the common block that opens
// save\common.dat (options, unlocked wears, the script's shared arrays, the galleries' seen flags)
// and the slot block of a save slot (frame mode, zoom, wear levels, the script's run state).
// A foreign common block (another script digest) changes nothing. Once the digest matches, the
// options are taken and every later part is taken or refused on its own, so one part that does
// not fit never costs the player the others. A slot block is taken whole or not at all.
#include <cmath>

#include "diagnostics/log_file.h"
#include "script/save_stream.h"
#include "settings/system_parameter.h"

namespace {

// The frame modes and zoom views a slot can restore; anything else comes from a damaged file.
constexpr int32_t kLastCoreMode = 10;
constexpr int32_t kLastFreeSightView = 3;

void PutWearBytes(SaveWriter& out, const std::vector<std::vector<WearEntry>>& table, uint8_t WearEntry::*field) {
  out.PutU32(static_cast<uint32_t>(table.size()));
  for (const std::vector<WearEntry>& character : table) {
    out.PutU32(static_cast<uint32_t>(character.size()));
    for (const WearEntry& entry : character) out.PutU8(entry.*field);
  }
}

// One byte per wear, for a table of exactly the current shape (counts are checked before any
// byte is read, so a huge count in a damaged file costs nothing).
bool GetWearBytes(SaveReader& in, const std::vector<std::vector<WearEntry>>& table,
                  std::vector<std::vector<uint8_t>>& out) {
  uint32_t characters = 0;
  if (!in.GetU32(characters) || characters != table.size()) return false;
  out.resize(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    uint32_t count = 0;
    if (!in.GetU32(count) || count != table[i].size()) return false;
    out[i].resize(count);
    if (!in.GetBytes(out[i].data(), count)) return false;
  }
  return true;
}

// The wear unlocks of save\common.dat, which carry their own counts: the characters before the
// first one of another shape are taken, the rest are passed over by the file's counts, so that a
// table configured otherwise keeps only its unlocks and not the blocks after it. False when some
// character was not taken.
bool TakeSeenBytes(SaveReader& in, std::vector<std::vector<WearEntry>>& table) {
  uint32_t characters = 0;
  if (!in.GetU32(characters)) return false;
  bool matching = characters == table.size();
  for (uint32_t i = 0; i < characters && in.Good(); ++i) {
    uint32_t count = 0;
    if (!in.GetU32(count)) return false;
    matching = matching && count == table[i].size();
    if (!matching) {
      in.Skip(count);
      continue;
    }
    for (WearEntry& entry : table[i]) in.GetU8(entry.seen);
  }
  return matching && in.Good();
}

void TakeWearBytes(std::vector<std::vector<WearEntry>>& table, const std::vector<std::vector<uint8_t>>& bytes,
                   uint8_t WearEntry::*field) {
  for (std::size_t i = 0; i < table.size(); ++i)
    for (std::size_t w = 0; w < table[i].size(); ++w) table[i][w].*field = bytes[i][w];
}

// Refuses the rest of the block: the reader is marked failed, as a short read marks it.
bool Refuse(SaveReader& in) {
  in.Fail();
  return false;
}

}  // namespace

bool CSystemParameter::SaveCommonData(SaveWriter& out) const {
  out.PutBytes(scriptDigest.data(), scriptDigest.size());
  for (int32_t v : {lastSaveSlot, saveSortMode, fullScreen, transitionsEnabled, reservedOption, messageSpeed,
                    autoSpeed})
    out.PutI32(v);
  out.PutU32(windowColor);
  out.PutU32(animationFlags);
  for (uint8_t v : {cutInEnabled, autoExMode, skipStopsAtChoice, skipUnread, voiceAdvanceMode}) out.PutU8(v);
  // The option bytes carry no count: the reader takes as many as it holds.
  out.PutBytes(optionBytes.data(), optionBytes.size());
  PutWearBytes(out, wearTable, &WearEntry::seen);
  script.SaveCommonState(out);
  gallery.SaveSeen(out);
  sceneList.SaveSeen(out);
  return true;
}

bool CSystemParameter::LoadCommonData(SaveReader& in) {
  std::array<char, 32> digest{};
  if (!in.GetBytes(digest.data(), digest.size()) || digest != scriptDigest) return Refuse(in);

  int32_t ints[7] = {};
  uint32_t colour = 0, animations = 0;
  uint8_t bytes[5] = {};
  std::vector<uint8_t> options(optionBytes.size());
  for (int32_t& v : ints) in.GetI32(v);
  in.GetU32(colour);
  in.GetU32(animations);
  for (uint8_t& v : bytes) in.GetU8(v);
  in.GetBytes(options.data(), options.size());
  if (!in.Good()) return false;

  // The options are this game's once the digest matched; each part after them is taken or
  // refused on its own, so a part that does not fit costs only that part.
  lastSaveSlot = ints[0];
  saveSortMode = ints[1];
  fullScreen = ints[2];
  transitionsEnabled = ints[3];
  reservedOption = ints[4];
  messageSpeed = ints[5];
  autoSpeed = ints[6];
  windowColor = colour;
  animationFlags = animations;
  cutInEnabled = bytes[0];
  autoExMode = bytes[1];
  skipStopsAtChoice = bytes[2];
  skipUnread = bytes[3];
  voiceAdvanceMode = bytes[4];
  optionBytes = std::move(options);

  bool whole = TakeSeenBytes(in, wearTable);
  if (!whole && in.Good())
    GetLog().Print(kLogWarning, u"CSystemParameter::LoadCommonData : 衣装の設定が共通データと違います\n");
  whole = script.LoadCommonState(in) && whole;
  if (!in.Good()) return false;
  // The seen blocks carry no count: they are only cut short, and then nothing follows them.
  if (!gallery.LoadSeen(in) || !sceneList.LoadSeen(in)) {
    GetLog().Print(kLogWarning, u"CSystemParameter::LoadCommonData : 共通データの閲覧記録が途中で切れています\n");
    return false;
  }
  return whole;
}

bool CSystemParameter::SaveSlotData(SaveWriter& out) const {
  out.PutI32(coreMode);
  out.PutF32(freeSightPosition);
  out.PutI32(freeSightView);
  out.PutI32(wearOverride);
  PutWearBytes(out, wearTable, &WearEntry::level);
  script.SaveState(out);
  return true;
}

bool CSystemParameter::LoadSlotData(SaveReader& in) {
  int32_t mode = 0, view = 0, wear = 0;
  float position = 0.0f;
  in.GetI32(mode);
  in.GetF32(position);
  in.GetI32(view);
  in.GetI32(wear);
  if (!in.Good()) return false;
  // A mode or view outside the engine's own would select no work at all (or a view letter
  // past its table), and a position that is not a number would reach the pixel arithmetic.
  if (mode < 0 || mode > kLastCoreMode || view < 0 || view > kLastFreeSightView || !std::isfinite(position))
    return Refuse(in);
  std::vector<std::vector<uint8_t>> levels;
  if (!GetWearBytes(in, wearTable, levels)) return Refuse(in);
  // The script's run state is the last part and is taken all or nothing, so nothing before it
  // has been changed when it refuses.
  if (script.LoadState(in) != 0) return Refuse(in);

  coreMode = mode;
  freeSightPosition = position;
  freeSightView = view;
  wearOverride = wear;
  TakeWearBytes(wearTable, levels, &WearEntry::level);
  return true;
}
