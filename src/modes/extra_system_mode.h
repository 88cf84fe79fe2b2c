// IExtraSystemMode, the base of the full-screen modes that stand in for the scene while they run
// (the title, the map and the museum), and the sound operations those modes use.
//
// The contract between the core and a mode:
// - The core makes each mode once, as a member of its own, and keeps it for its whole life; a
//   mode's layout, once loaded by its first successful Open, stays loaded.
// - Open (target): each time the core enters the mode, with its after-image surface cleared to
//   zero as the target. The mode reads its layout the first time, sets the hovered item to -1,
//   draws its complete first picture into the target and answers true; false when a picture or
//   file it needs is missing (the core reports it and goes back to the script).
// - Update (frame): every frame while the mode runs and no system screen is open. The mode
//   hit-tests the cursor (CSystemParameter::mouseX / mouseY, in game pixels), sets the hovered
//   item, redraws into the frame only what changed, raises CSystemParameter::frameChanged when
//   it drew, and plays "check" when the cursor arrives on an item.
// - Draw (target, full): the mode's picture again. Full false: the background only (the backdrop
//   of a system screen opened over the mode); full true: with the items (when that screen
//   closes). The museum reads the flag the other way round.
// - GetHovered: read by the core when the player confirms; the ids are the mode's own.
//
// The drawable operations a mode inherits are inert: it cannot be given a picture by name, moved,
// copied or kept busy, so a mode that ends up where a layer object is expected does nothing.
#pragma once

#include <cstdint>

#include "scene/dib_object.h"

class IExtraSystemMode : public IGVXXObjectBasic {
 public:
  static constexpr int32_t kNoItem = -1;
  // Set by a mode after an action that must not repeat until the cursor moves on.
  static constexpr int32_t kItemSpent = -2;

  IExtraSystemMode() = default;
  ~IExtraSystemMode() override = default;

  // The inherited drawable operations.
  bool LoadImage(const char16_t* name) override;
  void Update(bool* changed) override;
  IDIBObject* Clone() override { return nullptr; }
  void SetPosition(int32_t newX, int32_t newY) override;
  bool IsBusy() override { return false; }
  void StopMotion(bool byScript) override;
  using IGVXXObjectBasic::Draw;

  // The mode's own operations (see the contract above).
  virtual bool Open(UDIB& target) = 0;
  virtual void Update(UDIB& frame);
  virtual void Draw(UDIB& target, bool full) = 0;
  virtual int32_t GetHovered() const { return hovered; }

 protected:
  int32_t hovered = kNoItem;
};

// What the extra modes ask of the sound players: a system sound and the music. Tests put a
// recording one in place of the players.
class IModeSound {
 public:
  virtual ~IModeSound() = default;
  virtual void PlaySystemSound(const char16_t* name) = 0;
  virtual void PlayMusic(const char16_t* name, float fadeSeconds, bool loop) = 0;
  // The music player's own, unless a test puts others in their place.
  virtual void FadeOutMusic(float seconds);
  virtual bool IsMusicPlaying();
};

// The players, unless a test has put another in their place (null puts them back).
IModeSound& GetModeSound();
void SetModeSound(IModeSound* sound);
