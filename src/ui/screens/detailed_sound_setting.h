// UDetailedSoundSetting: the config screen's small panel for one voiced character, with its
// voice and background-voice bars, its voice on/off check box and a back button.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/dib.h"
#include "ui/screens/slider_bar.h"

class UDetailedSoundSetting {
 public:
  UDetailedSoundSetting();
  virtual ~UDetailedSoundSetting() = default;
  UDetailedSoundSetting(const UDetailedSoundSetting&) = delete;
  UDetailedSoundSetting& operator=(const UDetailedSoundSetting&) = delete;

  // Opens for the 0-based character over the backdrop (the config page).
  virtual void Open(int32_t index, UDIB* backdropSurface);
  virtual bool Update(UDIB& frame, int32_t cursorX, int32_t cursorY);
  // The id acted on, or -1.
  virtual int32_t Act();
  virtual bool IsOpen() const { return backdrop != nullptr; }
  virtual int32_t Cancel();
  virtual void LoadLayout(int32_t index);
  // A negative value is taken from the cursor.
  virtual void SetVolumeBar(int32_t bar, float v);

  uint32_t GetCharacterKey() const { return characterKey; }
  int32_t GetSelectedId() const { return selectedId; }
  bool IsDragging() const { return dragging != 0; }
  const std::vector<SliderBar>& Bars() const { return volumeBars; }

 private:
  void DrawBarOnly(UDIB& frame, const SliderBar& bar);

  uint8_t loaded = 0;
  uint8_t characterIndex = 0;
  uint32_t characterKey = 0;
  UDIB* backdrop = nullptr;
  int32_t selectedId = -2;
  uint8_t dragging = 0;
  UDIB panelPicture;
  UDIB hitTable;
  UDIB checkMark;
  int32_t checkX = 0;
  int32_t checkY = 0;
  UDIB backButton;
  std::vector<SliderBar> volumeBars;
};
