// UConfig, the config screen: check boxes, radio buttons, speed steps, the window-colour and
// volume bars, the voiced characters, and the mode and navigation buttons the core carries out.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/dib.h"
#include "ui/screens/detailed_sound_setting.h"
#include "ui/screens/slider_bar.h"
#include "ui/screens/system_screen.h"

class CSystemParameter;

using ScreenPoint = std::pair<int32_t, int32_t>;

class UConfig : public ISystemScreen {
 public:
  bool Open(int32_t id, UDIB* backdropSurface, UDIB* canvasSurface, UDIB* spare) override;
  bool Update(UDIB& frame) override;
  bool Act() override;
  virtual void SetColorBar(int32_t index, float v);
  virtual void SetVolumeBar(int32_t index, float v);

  // Sends the full-screen toggle to the main window; tests put their own in its place.
  static void (*toggleFullScreen)();

  UDetailedSoundSetting& DetailPanel() { return detailPanel; }
  const std::vector<SliderBar>& ColorBars() const { return colorBars; }
  const std::vector<SliderBar>& VolumeBars() const { return volumeBars; }

 private:
  void LoadLayout();
  void LoadColorBars();
  void LoadVolumeBars();
  void DrawPage(UDIB& frame, int32_t& id);
  void DrawButtons(UDIB& frame, int32_t& id);
  void Mark(UDIB& frame, const UDIB& picture, const ScreenPoint& at) const;

  UDIB pagePicture;
  UDIB checkMark, radioButton;
  ScreenPoint screenModePos{}, effectModePos{}, layerActionPos{}, ceaseSkipPos{}, skipUnreadPos{},
      repeatVoicePos{};
  std::vector<ScreenPoint> forcedActionPos, autoSelectPos, voiceModePos;
  UDIB messageSpeedSprite, autoSpeedSprite;
  std::vector<UDIB> characterSprites;
  uint8_t detailedSettingEnabled = 0;
  std::vector<SliderBar> colorBars;
  std::vector<SliderBar> volumeBars;
  UDIB saveModeButton, loadModeButton, configModeButton, statusModeButton, resetButton, backButton,
      titleButton, exitButton;
  UDIB overlay;
  std::vector<ScreenPoint> overlayPos;
  UDetailedSoundSetting detailPanel;
};

// The auto-select option: option byte 1.
void SetAutoSelectOption(CSystemParameter& sp, int32_t n);
