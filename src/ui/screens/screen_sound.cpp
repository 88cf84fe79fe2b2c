// The screens' sound operations over the process-wide players.
#include "ui/screens/screen_sound.h"

#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "sound/sound_device.h"
#include "sound/system_sound_bank.h"
#include "sound/voice_player.h"

namespace {

// Keeps no state: each call goes straight to the process-wide players, so a volume read here is
// the one the player holds now.
class PlayerSound final : public IScreenSound {
 public:
  void PlaySystemSound(const char16_t* name) override { GetSystemSoundBank().Play(name); }
  float GetVolume(int kind) override {
    switch (kind) {
      case kVolumeMaster: return GetSoundDevice().GetMasterVolume();
      case kVolumeBgm: return GetBgmPlayer().GetVolume();
      case kVolumeSe: return GetSePlayer().GetGroupVolume(0);
      case kVolumeBgs: return GetSePlayer().GetGroupVolume(1);
      case kVolumeVoice:
      case kVolumeBgv: return GetVoicePlayer().GetKindVolume(kind);
      case kVolumeAttenuatedBgm: return GetBgmPlayer().GetAttenuation();
      default: return 0.0f;
    }
  }
  void SetVolume(int kind, float v) override {
    switch (kind) {
      // The device takes the new level first, because the players are then told to apply their
      // volumes again.
      case kVolumeMaster:
        GetSoundDevice().SetMasterVolume(v);
        // The master volume scales every sound: each player puts its tracks at the new level.
        GetBgmPlayer().ApplyVolume();
        GetSePlayer().ApplyVolume();
        GetVoicePlayer().ApplyVolume();
        GetSystemSoundBank().ApplyVolume();
        break;
      case kVolumeBgm: GetBgmPlayer().SetVolume(v); break;
      // The system sounds have no kind of their own and follow this one; the other effect group
      // leaves them alone.
      case kVolumeSe:
        GetSePlayer().SetGroupVolume(kVolumeSe, v);
        GetSystemSoundBank().SetVolume(v);
        break;
      case kVolumeBgs: GetSePlayer().SetGroupVolume(kVolumeBgs, v); break;
      // Both voice kinds live in one player, which tells them apart by the kind passed on.
      case kVolumeVoice:
      case kVolumeBgv: GetVoicePlayer().SetKindVolume(kind, v); break;
      case kVolumeAttenuatedBgm: GetBgmPlayer().SetAttenuation(v); break;
      default: break;
    }
  }
  uint32_t EnabledCharacters() override { return GetVoicePlayer().GetEnabledMask(); }
  void ToggleCharacter(int index) override { GetVoicePlayer().ToggleCharacter(index); }
  float GetCharacterVolume(uint32_t key, int kind) override { return GetVoicePlayer().GetCharacterVolume(key, kind); }
  void SetCharacterVolume(uint32_t key, int kind, float v) override { GetVoicePlayer().SetCharacterVolume(key, kind, v); }
  void PlayVoiceList(int count, const char16_t* const* names) override { GetVoicePlayer().PlayList(count, names); }
};

// Not owned: whoever installs an object keeps it alive until another pointer or null replaces it.
IScreenSound* installed = nullptr;

}  // namespace

// The choice is made at each call, so a reference kept across SetScreenSound would still lead to
// the earlier object. The default one is built on the first call, even when another is installed.
IScreenSound& GetScreenSound() {
  static PlayerSound players;
  return installed ? *installed : players;
}

void SetScreenSound(IScreenSound* sound) { installed = sound; }
