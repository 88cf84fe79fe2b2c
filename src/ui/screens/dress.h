// UDress, the dress screen: the undress level of each costume of each character, one level for
// all costumes of a character (chosen on its nude costume), or one common level over all of them.
// Page 0 chooses a character or a common level, optionally over the live scene with the
// free-sight control; page c + 1 is character c's costumes with their levels and a preview.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/dib.h"
#include "ui/screens/free_sight_control.h"
#include "ui/screens/system_screen.h"

class CGVXXObjectManagerBasic;

// One costume of a character's dress page.
struct DressEntry {
  int32_t wear = 0;    // index into the character's wear list
  int32_t button = 0;  // index into the costume buttons
  // Level button numbers, 1-based ("level%d"); 0 leaves a gap.
  std::vector<uint8_t> levels;
};

class UDress : public ISystemScreen {
 public:
  // Hit ids. Page 0: a character (individual levels) or a common level below kModeFirst; a mode
  // button kModeFirst + n; the control kControlBase + 0..3. A dress page: a costume below
  // kLevelFirst, a level button kLevelFirst + j. kActionBack on both.
  enum : int32_t { kLevelFirst = 64, kModeFirst = 80, kControlBase = 100 };
  // What the hit ids leave room for.
  static constexpr int kMaxCharacters = static_cast<int>(kModeFirst);
  static constexpr int kMaxModes = kControlBase - kModeFirst;
  static constexpr int kMaxCostumes = kLevelFirst;
  static constexpr int kMaxLevelPositions = static_cast<int>(kActionToSave) - static_cast<int>(kLevelFirst);
  static constexpr int kHighestLevel = 5;

  bool Open(int32_t id, UDIB* backdropSurface, UDIB* canvasSurface, UDIB* spare) override;
  bool Update(UDIB& frame) override;
  bool Act() override;
  void Scroll(double amount) override;

  virtual bool LoadLayout();
  virtual bool LoadDressLayout();
  // The costume's preview picture; false leaves it empty.
  virtual bool LoadDressPreview(int character, int wear, int variant);

  // The character whose dress page is shown, or -1 on the selection page.
  int Character() const { return page - 1; }
  int CurrentCostume() const { return current; }
  const std::vector<DressEntry>& Costumes(int character) const;
  const UDIB& Preview() const { return preview; }
  bool IsDressLayoutLoaded() const { return dressLoaded != 0; }
  const CFreeSightControl& Control() const { return control; }

 private:
  // Frames of every sprite of the screen.
  enum : uint32_t { kHitFrame = 0, kNormal = 1, kHovered = 2, kCurrent = 3, kLocked = 4 };

  bool HitTestSelection(int32_t& id, int32_t x, int32_t y);
  void HitTestDress(int32_t& id, int32_t x, int32_t y);
  void DrawSelection(UDIB& frame, int32_t hovered);
  void DrawDressState(UDIB& frame, int32_t hovered);
  void ActSelection(int32_t id);
  void ActDress(int32_t id);

  // The frames by state; each is also what the hit tests ask ("not current or locked").
  uint32_t CommonLevelFrame(int j, int32_t hovered) const;
  uint32_t ModeFrame(int n, int32_t hovered) const;
  uint32_t CostumeFrame(int k, int32_t hovered) const;
  uint32_t LevelFrame(int j, int32_t hovered) const;
  // The scene (or, without layers, the backdrop) with the page picture over it, in the canvas.
  void ComposeCanvas(const UDIB& pagePicture);
  // Shows or hides every standing picture and loads them again for the levels now set.
  void RefreshBustups(bool show);
  const DressEntry* CurrentEntry() const;
  UDIB* LevelButton(uint8_t number);

  UDIB basePicture;
  std::vector<UDIB> targets, modes, commonStates;
  UDIB backButton;
  UDIB preview;
  CGVXXObjectManagerBasic* layers = nullptr;
  int modeMenuType = 0, showBu = 0, enableViewControl = 0;
  uint8_t dressLoaded = 0;
  int wholeBodyX = 0, wholeBodyY = 0;
  int current = 0;
  int highestVariant = 0;
  std::vector<UDIB> dresses;
  int dressPosX = 0, dressPosY = 0, dressSpaceX = 0, dressSpaceY = 0;
  std::vector<UDIB> levels;  // "level1" first
  int levelPosX = 0, levelPosY = 0, levelSpaceX = 0, levelSpaceY = 0;
  std::vector<std::vector<DressEntry>> costumes;
  // The dress page's picture ("base2"), kept here rather than in the core's spare surface.
  UDIB dressPicture;
  CFreeSightControl control;
};
