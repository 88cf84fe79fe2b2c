// CMapMode, the map on which the player picks where to go: a full-screen map whose places light
// up under the cursor through an 8-bit hit table, a day counter, a time-zone picture, nine
// buttons, and on each place the characters standing there (from the layout) or the event icons
// of the map-information file. Laid out by section "map phase".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/dib.h"
#include "modes/extra_system_mode.h"
#include "modes/map_information.h"
#include "ui/screens/day_counter.h"

class ConfigSection;

class CMapMode : public IExtraSystemMode {
 public:
  static constexpr int32_t kButtonCount = 9;
  // GetHovered gives 999 + button number for a button: 999 "next time", 1000 to 1007 the menu.
  static constexpr int32_t kButtonBase = 999;
  static constexpr int32_t kNextTime = 999;
  static constexpr int32_t kFirstMenuItem = 1000;
  static constexpr uint32_t kDisabledFrame = 3;

  struct Rect {
    int32_t x = 0, y = 0, width = 0, height = 0;
  };

  using IExtraSystemMode::Draw;
  using IExtraSystemMode::Update;

  bool Open(UDIB& target) override;
  void Update(UDIB& frame) override;
  void Draw(UDIB& target, bool full) override;

  // True ends the map, its result in the result variables.
  virtual bool Decide();
  virtual void OpenPlace();
  virtual void ClosePlace();

  bool IsLoaded() const { return loaded; }
  bool IsPlaceOpen() const { return opened; }
  int32_t OpenedPlace() const { return openedPlace; }
  const UEXMapConfiguration& Information() const { return information; }
  const UDIB& GetButton(int32_t number) const { return buttons[static_cast<std::size_t>(number)]; }

 private:
  struct PlaceRecord {
    bool used = false;
    std::u16string stateName;
  };
  struct Character {
    UDIB picture;
    uint32_t mask = 0;
  };

  bool LoadLayout(const ConfigSection* section);
  bool LoadBases(const ConfigSection* section);
  bool HasFile() const { return information.IsLoaded(); }
  int32_t* DayVariable();
  void DrawDay(UDIB& target);
  void DrawOverlays(UDIB& target);
  void DrawButtons(UDIB& target, bool reset);
  void DrawCharacters(UDIB& target, int32_t place);
  void Redraw(UDIB& frame);

  bool loaded = false;
  DayCounterPictures calendar;
  std::u16string dayName;
  UDIB framePicture, hitTable, baseOver, baseOn;
  std::array<UDIB, kButtonCount> buttons;
  std::array<UDIB, kButtonCount> buttonMasks;
  std::vector<UDIB> placePictures;
  UDIB timeZoneImage;
  int32_t timeZoneX = 0, timeZoneY = 0;
  bool opened = false;
  int32_t openedPlace = -1;
  std::vector<Rect> iconRects;
  UEXMapConfiguration information;
  std::vector<UEXMapConfiguration::Point> placePositions;
  std::vector<PlaceRecord> placeRecords;
  std::vector<Character> characters;
  std::vector<std::vector<UEXMapConfiguration::Point>> layouts;
};
