// The inert drawable operations of the extra modes and their sound operations over the players.
#include "modes/extra_system_mode.h"

#include "sound/bgm_player.h"
#include "sound/system_sound_bank.h"

bool IExtraSystemMode::LoadImage(const char16_t* /*name*/) { return false; }

void IExtraSystemMode::Update(bool* /*changed*/) {}

void IExtraSystemMode::SetPosition(int32_t /*newX*/, int32_t /*newY*/) {
  // A mode always covers the whole game from its corner.
  x = y = drawX = drawY = 0;
}

void IExtraSystemMode::StopMotion(bool /*byScript*/) {}

void IExtraSystemMode::Update(UDIB& /*frame*/) {}

void IModeSound::FadeOutMusic(float seconds) { GetBgmPlayer().FadeOut(seconds); }

bool IModeSound::IsMusicPlaying() { return GetBgmPlayer().IsPlaying(); }

namespace {

class PlayerModeSound final : public IModeSound {
 public:
  void PlaySystemSound(const char16_t* name) override { GetSystemSoundBank().Play(name); }
  void PlayMusic(const char16_t* name, float fadeSeconds, bool loop) override {
    GetBgmPlayer().Play(name, fadeSeconds, loop);
  }
};

IModeSound* replacement = nullptr;

}  // namespace

IModeSound& GetModeSound() {
  static PlayerModeSound players;
  return replacement ? *replacement : players;
}

void SetModeSound(IModeSound* sound) { replacement = sound; }
