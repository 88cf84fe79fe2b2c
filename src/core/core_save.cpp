// The core's save files: save\common.dat (what all slots share) and one file per slot (the game
// at one moment, with its thumbnail and text preview), the auto and quick saves, and the restore
// of a loaded game. Every file is built whole in memory and written durably, so a failed save
// leaves the previous file as it was; a loaded file is read whole and checked before anything of
// the game changes.
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/gvxx_core_basic.h"
#include "diagnostics/log_file.h"
#include "graphics/image_loader.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "script/save_stream.h"
#include "script/slot_preview.h"
#include "settings/configuration.h"
#include "settings/game_window.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "sound/sound_device.h"
#include "sound/system_sound_bank.h"
#include "sound/voice_player.h"

namespace {

constexpr const char16_t* kSaveFailed = u"データの保存に失敗しました。";
constexpr const char16_t* kLoadFailed =
    u"セーブデータの読み込みに失敗しました。\nセーブデータが破損している可能性があります。\n"
    u"続行すると動作が不安定になる恐れがある為、ゲームを再起動してください。";

CSystemParameter& Params() { return GetSystemParameter(); }

// What a refused load has to put back: every block that took its data before a later block
// refused is restored from the copy it saved just before, newest first.
class Undo {
 public:
  Undo() = default;
  Undo(const Undo&) = delete;
  Undo& operator=(const Undo&) = delete;
  ~Undo() {
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) (*it)();
  }
  void Add(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void Keep() { steps_.clear(); }

 private:
  std::vector<std::function<void()>> steps_;
};

// The layer list read beside the scene: a complete copy of the saved scene that replaces the
// real one only once every other block of the slot has been read. The pictures it shows are
// marked seen only then.
class StagedLayers : public CGVXXObjectManagerBasic {
 public:
  std::vector<std::u16string> seen;

 protected:
  void RecordSeen(const char16_t* name) override { seen.emplace_back(name); }
};

// A float of a save file that reaches the sound or pixel arithmetic must be a number.
bool GetFinite(SaveReader& in, float& v) {
  if (!in.GetF32(v)) return false;
  if (std::isfinite(v)) return true;
  in.Fail();
  return false;
}

// The sound players' blocks of save\common.dat, after the master volume: music, effects,
// voices.
void SaveSoundBlocks(SaveWriter& out) {
  std::vector<uint8_t> blocks;
  GetBgmPlayer().Save(blocks);
  GetSePlayer().Save(blocks);
  GetVoicePlayer().Save(blocks);
  out.PutBytes(blocks.data(), blocks.size());
}

template <typename Player>
std::size_t BlockSize(const Player& player) {
  std::vector<uint8_t> block;
  player.Save(block);
  return block.size();
}

// One player's block of `size` bytes at the reader's position: the reader passes over it
// whether the player takes it or not, so the blocks after it are still read.
template <typename Player>
bool LoadSoundBlock(Player& player, SaveReader& in, const std::vector<uint8_t>& file, std::size_t size) {
  if (in.Remaining() < size) {
    in.Fail();
    return false;
  }
  const uint8_t* at = file.data() + in.Position();
  const uint8_t* const end = at + size;
  in.Skip(size);
  return player.Load(at, end) && at == end;
}

}  // namespace

// The common data that start-up could not read whole is kept beside it ("common.dat.bak")
// before the first write replaces it: what it held may still be recovered by hand. A file that
// cannot even be read is moved there. Without the copy nothing is written over it.
bool CGVXXCoreBasic::KeepCommonCopy(const std::u16string& path) {
  std::vector<uint8_t> old;
  const std::u16string copy = path + u".bak";
  const bool kept = !platform::files::Exists(path) ||
                    (platform::files::ReadWholeFile(path, old)
                         ? platform::files::WriteFileDurable(copy, old.data(), old.size())
                         : platform::files::RenameFile(path, copy));
  if (kept) {
    keepCommonCopy = false;
    return true;
  }
  GetLog().Print(kLogCritical, u"CGVXXCoreBasic::SaveCommon : 読み込めなかった共通データを残せません : %s\n", copy.c_str());
  return false;
}

bool CGVXXCoreBasic::SaveCommon() {
  // No save folder: nothing is written anywhere, not even beside the game.
  if (!savesEnabled) return false;
  CSystemParameter& sp = Params();
  const std::u16string path = sp.GetCommonDataPath();
  if (keepCommonCopy && !KeepCommonCopy(path)) return false;
  try {
    SaveWriter out;
    if (!sp.SaveCommonData(out)) return false;
    out.PutF32(GetSoundDevice().GetMasterVolume());
    SaveSoundBlocks(out);
    if (!windowManager.SaveHoldStates(out)) return false;
    if (platform::files::WriteFileDurable(path, out.Bytes().data(), out.Size())) return true;
  } catch (const std::exception&) {
  }
  GetLog().Print(kLogCritical, u"CGVXXCoreBasic::SaveCommon : 共通データを保存できませんでした : %s\n", path.c_str());
  return false;
}

bool CGVXXCoreBasic::LoadCommon() {
  CSystemParameter& sp = Params();
  const std::u16string path = sp.GetCommonDataPath();
  // A file that is there but is not read whole is kept beside before it is written over.
  keepCommonCopy = platform::files::Exists(path);
  try {
    std::vector<uint8_t> bytes;
    if (!platform::files::ReadWholeFile(path, bytes)) return false;
    SaveReader in(bytes);
    bool whole = sp.LoadCommonData(in);
    if (!in.Good()) {
      const bool ours = bytes.size() >= sp.scriptDigest.size() &&
                        std::equal(sp.scriptDigest.begin(), sp.scriptDigest.end(), bytes.begin());
      GetLog().Print(kLogWarning,
                     ours ? u"CGVXXCoreBasic::LoadCommon : 共通データが壊れています : %s\n"
                          : u"CGVXXCoreBasic::LoadCommon : 共通データがこのゲームのものではありません : %s\n",
                     path.c_str());
      return false;
    }
    // Each block after the parameters' one is taken or refused on its own; a refused block
    // leaves its player with what it had. Only the voice block's size follows the settings
    // (one entry per voice character), and the hold bytes close the file: when the voice block
    // of the file has another size, it is refused and the hold bytes are read from the end.
    const auto refuse = [&](const char16_t* block) {
      GetLog().Print(kLogWarning, u"CGVXXCoreBasic::LoadCommon : 共通データの%sを読み込めませんでした : %s\n", block,
                     path.c_str());
      whole = false;
    };
    float master = 0.0f;
    const bool masterTaken = in.GetF32(master) && std::isfinite(master);
    if (!masterTaken) refuse(u"マスター音量");
    if (!LoadSoundBlock(GetBgmPlayer(), in, bytes, BlockSize(GetBgmPlayer()))) refuse(u"BGMの音量");
    if (!LoadSoundBlock(GetSePlayer(), in, bytes, BlockSize(GetSePlayer()))) refuse(u"効果音の音量");
    SaveWriter holds;
    windowManager.SaveHoldStates(holds);
    const std::size_t voiceSize = BlockSize(GetVoicePlayer());
    const std::size_t remaining = in.Remaining();
    // The voice block: two kind volumes, the enabled mask and the two defaults (20 bytes) around
    // one key and two volumes (12 bytes) per character.
    constexpr std::size_t kVoiceFixed = 20, kVoiceEntry = 12;
    const std::size_t fileVoiceSize = remaining >= holds.Size() ? remaining - holds.Size() : 0;
    if (in.Good() && fileVoiceSize != voiceSize && fileVoiceSize >= kVoiceFixed &&
        (fileVoiceSize - kVoiceFixed) % kVoiceEntry == 0) {
      in.Skip(fileVoiceSize);
      refuse(u"ボイスの音量");
    } else if (!LoadSoundBlock(GetVoicePlayer(), in, bytes, voiceSize)) {
      refuse(u"ボイスの音量");
    }
    SaveReader held(holds.Bytes());
    if (in.Remaining() < holds.Size() || !windowManager.LoadHoldStates(in) || !in.Good()) {
      windowManager.LoadHoldStates(held);
      refuse(u"ウィンドウの固定状態");
    }
    // The players applied their volumes with the master volume of before; apply them again.
    if (masterTaken) GetSoundDevice().SetMasterVolume(master);
    GetBgmPlayer().ApplyVolume();
    GetSePlayer().ApplyVolume();
    GetVoicePlayer().ApplyVolume();
    GetSystemSoundBank().SetVolume(GetSePlayer().GetGroupVolume(0));
    keepCommonCopy = !whole;
    return whole;
  } catch (const std::exception&) {
    GetLog().Print(kLogCritical, u"CGVXXCoreBasic::LoadCommon : 共通データを読み込めませんでした : %s\n", path.c_str());
    return false;
  }
}

bool CGVXXCoreBasic::MakeThumbnail(bool withWindows) {
  if (thumbnailBuffer.empty()) return false;
  CSystemParameter& sp = Params();
  if (sp.coreMode == kModeMap) {
    workSurface.Blt(kBlendCopy, 0, 0, frameSurface, nullptr, 0);
  } else {
    PlayFlags& flags = GetPlayFlags();
    flags.current |= kPlayThumbnail;
    workSurface.Clear();
    UDIBNode::DrawList(layerManager.GetFirstNode(), workSurface, 0, 0);
    if (withWindows && (flags.current & kPlayWindowsHidden) == 0) {
      windowManager.DrawAll(workSurface, 0, 0);
      windowManager.DrawButtonsAll(workSurface, 0, 0);
      DrawModeView(workSurface);
    }
    flags.current &= ~kPlayThumbnail;
  }
  ShrinkImage(workSurface, thumbnailBuffer, sp.thumbnailRatio);
  return true;
}

bool CGVXXCoreBasic::AutoSave() {
  if (GetPlayFlags().current & kPlayReplay) return false;
  MakeThumbnail(true);
  return SaveSlot(kAutoSaveSlot);
}

bool CGVXXCoreBasic::QuickSave() {
  MakeThumbnail(true);
  return SaveSlot(kQuickSaveSlot);
}

bool CGVXXCoreBasic::QuickLoad() { return LoadSlot(kQuickSaveSlot); }

bool CGVXXCoreBasic::SaveSlot(int slot) {
  if (!SaveCommon()) return false;
  CSystemParameter& sp = Params();
  const std::u16string path = sp.GetSlotPath(slot);
  bool saved = false;
  try {
    const bool withText = messageWindow && messageWindow->IsVisible();
    const std::u16string text = withText ? BuildPreviewText(sp.script, syncSize) : std::u16string();
    const platform::LocalTime now = platform::GetClock().Now();
    const int32_t* register0 = sp.script.ReferRegister(0);
    const int32_t* register1 = sp.script.ReferRegister(1);

    SaveWriter out;
    out.PutBytes(sp.scriptDigest.data(), sp.scriptDigest.size());
    out.PutU32(static_cast<uint32_t>(thumbnailBuffer.size() + kSlotPreviewSize));
    out.PutBytes(thumbnailBuffer.data(), thumbnailBuffer.size());
    WriteSlotPreview(out, now, register0 ? *register0 : 0, register1 ? *register1 : 0, text);
    bool ok = sp.SaveSlotData(out);
    out.PutU8(syncSize);
    out.PutI32(currentBgm);
    out.PutU32(static_cast<uint32_t>(loopingSe.size()));
    for (int32_t name : loopingSe) out.PutI32(name);
    out.PutU32(static_cast<uint32_t>(backgroundVoices.size()));
    for (const auto& [key, name] : backgroundVoices) {
      out.PutU32(key);
      out.PutI32(name);
    }
    out.PutU32(static_cast<uint32_t>(voicePans.size()));
    for (const auto& [key, pan] : voicePans) {
      out.PutU32(key);
      out.PutF32(pan);
    }
    ok = layerManager.Save(out) && ok;
    ok = ok && windowManager.SaveStates(out);
    saved = ok && platform::files::WriteFileDurable(path, out.Bytes().data(), out.Size());
  } catch (const std::exception&) {
    saved = false;
  }
  if (saved) return true;
  // The previous file of the slot, if any, is still there as it was.
  GetLog().ErrorBox(GetGameWindow().NativeHandle(), sp.title.c_str(), kSaveFailed);
  return false;
}

bool CGVXXCoreBasic::LoadSlot(int slot) {
  CSystemParameter& sp = Params();
  const std::u16string path = sp.GetSlotPath(slot);
  std::vector<uint8_t> bytes;
  if (!platform::files::ReadWholeFile(path, bytes)) return false;
  if (bytes.size() < sp.scriptDigest.size() ||
      !std::equal(sp.scriptDigest.begin(), sp.scriptDigest.end(), bytes.begin()))
    return false;

  try {
    SaveReader in(bytes);
    in.Skip(sp.scriptDigest.size());
    uint32_t headLength = 0;
    if (!in.GetU32(headLength) || !in.Skip(headLength)) throw std::runtime_error("slot head");

    SaveWriter paramsBefore;
    sp.SaveSlotData(paramsBefore);
    if (!sp.LoadSlotData(in)) {
      GetLog().Print(kLogWarning, u"CGVXXCoreBasic::LoadSlot : セーブデータがこのゲームの設定に合いません : %s\n",
                     path.c_str());
      return false;
    }
    Undo undo;
    undo.Add([&sp, before = paramsBefore.Take()] {
      SaveReader back(before);
      sp.LoadSlotData(back);
    });

    uint8_t sync = 0;
    int32_t bgm = -1;
    uint32_t count = 0;
    in.GetU8(sync);
    in.GetI32(bgm);
    std::vector<int32_t> loops;
    if (in.GetU32(count) && count <= in.Remaining() / 4) {
      loops.resize(count);
      for (int32_t& name : loops) in.GetI32(name);
    } else {
      in.Fail();
    }
    std::map<uint32_t, int32_t> bgvs;
    if (in.GetU32(count) && count <= in.Remaining() / 8) {
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t key = 0;
        int32_t name = -1;
        in.GetU32(key);
        in.GetI32(name);
        bgvs[key] = name;
      }
    } else {
      in.Fail();
    }
    std::map<uint32_t, float> pans;
    if (in.GetU32(count) && count <= in.Remaining() / 8) {
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t key = 0;
        float pan = 0.0f;
        in.GetU32(key);
        GetFinite(in, pan);
        pans[key] = pan;
      }
    } else {
      in.Fail();
    }
    if (!in.Good()) throw std::runtime_error("slot sounds");

    StagedLayers layers;
    if (!layers.Load(in)) throw std::runtime_error("slot layers");

    SaveWriter windowsBefore;
    windowManager.SaveStates(windowsBefore);
    if (!windowManager.LoadStates(in) || !in.Good()) {
      SaveReader back(windowsBefore.Bytes());
      windowManager.LoadStates(back);
      throw std::runtime_error("slot windows");
    }

    // Everything is read: the game takes it over.
    undo.Keep();
    syncSize = sync;
    currentBgm = bgm;
    loopingSe = std::move(loops);
    backgroundVoices = std::move(bgvs);
    voicePans = std::move(pans);
    layerManager.CancelActions(nullptr);
    layerManager.Clear();
    layerManager.SwapContents(layers);
    for (const std::u16string& name : layers.seen) sp.gallery.MarkSeen(name.c_str());
    FeedMonitorSound();
    RestoreLoadedGame();
    FeedMonitorState();
  } catch (const std::exception&) {
    GetLog().Print(kLogCritical, u"CGVXXCoreBasic::LoadSlot : セーブデータが壊れています : %s\n", path.c_str());
    GetLog().ErrorBox(GetGameWindow().NativeHandle(), sp.title.c_str(), kLoadFailed);
    return false;
  }
  return true;
}

void CGVXXCoreBasic::RestoreLoadedGame() {
  CSystemParameter& sp = Params();
  if (auto* quickLoad = dynamic_cast<CQSaveButton*>(buttons.Find(kButtonQuickLoad))) quickLoad->ClearCooldown();
  layerManager.ShowLayersOfType(kLayerCutIn, sp.cutInEnabled != 0);

  GetBgmPlayer().FadeOut(0.0f);
  GetSePlayer().StopAll();
  GetVoicePlayer().StopAll();

  sceneUnpresented = false;
  waitDeadline = kNoWait;
  PlayFlags& flags = GetPlayFlags();
  flags.current = 0;
  flags.stored = 0;
  // The load screen the slot was chosen on is closed with its bits.
  screens.Close();
  hoveredButton = -1;

  afterImageSurface.Clear();
  backSurface.Clear();
  UDIBNode::DrawList(layerManager.GetFirstNode(), backSurface, 0, 0);
  windowManager.DrawAll(backSurface, 0, 0);
  frameSurface.Blt(kBlendCopy, 0, 0, backSurface, nullptr, 0);
  windowManager.DrawButtonsAll(frameSurface, 0, 0);
  sp.mouseX = -1;
  sp.mouseY = -1;
  windowManager.UpdateButtonsAll(frameSurface, backSurface);

  if (messageWindow) {
    messageWindow->ClearText();
    if (messageWindow->IsVisible()) {
      if (syncSize > 0) {
        const int count = sp.script.GetHistoryCount();
        for (int k = syncSize; k >= 1; --k) {
          MessageRecord record;
          if (!sp.script.ReferHistory(count - k, record)) continue;
          syncCounter = k - 1;
          ShowMessage(0, record);
        }
        syncCounter = -1;
      } else {
        MessageRecord record;
        if (sp.script.ReferMessage(record)) ShowMessage(0, record);
      }
      messageWindow->RevealAll(frameSurface);
      if (sp.autoExMode) SetAutoEx(0, 0);
    }
  }

  if (currentBgm >= 0) {
    if (const char16_t* name = sp.script.GetString(currentBgm); name && name[0]) {
      const bool once = name[0] == u'*';
      PlayBgm(once ? name + 1 : name, 0.0f, !once);
    }
  }
  for (int32_t index : loopingSe)
    if (const char16_t* name = sp.script.GetString(index)) PlaySe(name, -1);
  const bool panDisabled = GetConfigInt(GetConfiguration().FindSection(u"system"), u"disable pan") != 0 ||
                           (sp.startupOptions & kStartupIgnorePan) != 0;
  if (!panDisabled)
    for (const auto& [key, pan] : voicePans) GetVoicePlayer().SetPan(key, pan);
  for (const auto& [key, index] : backgroundVoices)
    if (const char16_t* name = sp.script.GetString(index)) PlayVoice(kVolumeBgv, name, false, false);

  // Nothing of a choice or a card choice shown before the load stays; a choice shown when the
  // slot was saved opens again on the choices it registered.
  selectWindow.Clear();
  targetView.Clear();
  switch (sp.coreMode) {
    case kModeSelect:
      BeginSelect();
      break;
    case kModeMap:
    case kModeTarget:
    case kModeCustomMap:
      // The slot was saved as the mode opened (the card choice with register 2 still holding
      // its mask): it opens again, and its decision lets the script go on (one that cannot open
      // goes back to the script at once).
      if (!EnterDecisionMode(sp.coreMode)) Present(nullptr);
      break;
    default:
      Present(nullptr);
      break;
  }
}
