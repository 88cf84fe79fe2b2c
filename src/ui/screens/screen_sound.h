// What the settings screens ask of the sound players: the system sounds, the volumes by
// VolumeKind and the voiced characters. Tests put a recording one in place of the players.
#pragma once

#include <cstdint>

class IScreenSound {
 public:
  virtual ~IScreenSound() = default;
  virtual void PlaySystemSound(const char16_t* name) = 0;
  // Kinds 0 master, 1 music, 2 and 3 the two sound-effect groups, 4 voice, 5 background voice,
  // 6 the music's attenuation factor; above 6 nothing (0).
  virtual float GetVolume(int kind) = 0;
  virtual void SetVolume(int kind, float v) = 0;
  // Bit i: character i's voice is on.
  virtual uint32_t EnabledCharacters() = 0;
  virtual void ToggleCharacter(int index) = 0;
  virtual float GetCharacterVolume(uint32_t key, int kind) = 0;
  virtual void SetCharacterVolume(uint32_t key, int kind, float v) = 0;
  // The backlog's replay: the named voices together (a null name is skipped).
  virtual void PlayVoiceList(int count, const char16_t* const* names) = 0;
};

// The sound players, unless a test has put another in their place (null puts them back).
IScreenSound& GetScreenSound();
void SetScreenSound(IScreenSound* sound);
