// CBUViewWindow, the museum's standing-picture viewer: one character, or every character of its
// list at once, as standing-picture layers over a background, with grids of option cells for
// pose, view, level, wear, under-wear variant and face, a background choice, a visibility button
// and an icon per character, the stacking order, the horizontal place, the free-sight zoom and
// the switch to the dress or free-sight screen. The pictures are named by the standing-picture
// pattern or taken from bu.lst. Laid out by section "bu viewer". The museum owns the one
// instance: Open, then UpdateFrame every frame, ApplyChoice on a click (negative closes), Scroll
// for the wheel, and `choice` = 1 for the middle button.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/dib.h"
#include "ui/screens/free_sight_control.h"

class ConfigSection;
class IGVXXObjectBasic;
struct WearEntry;

class CBUViewWindow {
 public:
  // The ids (values of `choice`).
  static constexpr int32_t kRedraw = -2;
  static constexpr int32_t kModeIcon = 1;
  static constexpr int32_t kOrderUp = 2;
  static constexpr int32_t kOrderDown = 3;
  static constexpr int32_t kPlace = 4;
  static constexpr int32_t kVisibilityBase = 80;
  static constexpr int32_t kIconBase = 100;
  static constexpr int32_t kExit = 125;
  static constexpr int32_t kViewControlBase = 128;
  // Option o of setting s is kOptionBase × (s + 1) + o.
  static constexpr int32_t kOptionBase = 256;
  // The settings of a character, then the background.
  enum Setting : int32_t {
    kPose = 0, kView = 1, kLevel = 2, kWear = 3, kUnderWear = 4, kFace = 5, kBackground = 6,
  };
  static constexpr int kCharacterSettings = 6;
  static constexpr int kSettings = 7;
  // Row flags: the visibility button is under the cursor; the character is hidden.
  static constexpr int32_t kRowHovered = 1;
  static constexpr int32_t kRowHidden = 2;

  // A chosen option and the cells of the options, relative to "base pos". A cell of width or
  // height 0 cannot be hit.
  struct OptionSetting {
    int32_t current = 0;
    std::vector<ImageRect> cells;
  };
  struct Row {
    int32_t character = 0;  // 1-based
    int32_t flags = 0;
    float position = 0.0f;  // -1 to 1, 0 centred
    UDIB icon;
    std::array<OptionSetting, kCharacterSettings> settings;
    std::vector<int32_t> wears;
    std::vector<int32_t> faces;
    int32_t variants = 0;  // "ch%d under wear"
    int32_t options[kCharacterSettings] = {};  // the number of options of each setting
  };
  struct OrderEntry {
    std::size_t row = 0;
    int32_t iconX = 0, iconY = 0;
  };
  struct Layout {
    int32_t x = 0, y = 0, stepX = 0, stepY = 0, perRow = 0;
  };

  CBUViewWindow() = default;
  CBUViewWindow(const CBUViewWindow&) = delete;
  CBUViewWindow& operator=(const CBUViewWindow&) = delete;
  virtual ~CBUViewWindow() = default;

  // Opens the viewer on character index c (0-based) with wear w, or on every character (c = -1).
  // False without a layer manager, when the character is not in the list, or when a layer
  // cannot be made.
  bool Open(int32_t c, int32_t w);
  // Once per frame while the viewer is open.
  void UpdateFrame(UDIB& frame);
  // Carries out `choice`: negative (or an id that names nothing) for the museum to close.
  int32_t ApplyChoice();
  // The free-sight zoom by the step, while the free-sight mode is on.
  void Scroll(float step);

  // The id under the cursor, or the pending action (the museum writes 1 for the middle button).
  int32_t choice = 0;

  int32_t Current() const { return current; }
  int32_t Character() const { return character; }
  std::size_t RowCount() const { return rows.size(); }
  const Row& RowAt(std::size_t i) const { return rows[i]; }
  const std::vector<OrderEntry>& Order() const { return order; }
  // The row at an order position.
  const Row& RowOf(std::size_t position) const { return rows[order[position].row]; }
  const OptionSetting* Active(int s) const { return active[static_cast<std::size_t>(s)]; }
  const std::vector<int32_t>& LevelTable() const { return levelTable; }
  bool ViewControl() const { return viewControl != 0; }
  // The layer that order position k is drawn on.
  int32_t LayerOf(std::size_t position) const { return static_cast<int32_t>(order.size() - position); }
  // The picture name the edited character shows with its current options.
  std::u16string PictureName() const;

 private:
  void ReadLayout();
  void ResetRows();
  // Makes order position k the edited character; -1 (or any invalid position) edits nobody.
  bool Edit(int32_t position);
  void ShowPicture();
  void HideRow(std::size_t position);
  void LayOut(OptionSetting& setting, int32_t count, const Layout& layout) const;
  bool ChangeOption(int s, int32_t o);
  void ChooseWear();
  void ApplyPose();
  void StoreLevel(int32_t digit, bool intoTable);
  int32_t LevelOptionOfWear() const;
  void PlaceEdited();
  // The left edge of a picture of the width whose centre stands at share × half the game width.
  int32_t PlaceX(float share, int32_t width) const;
  int32_t HitTest();
  void DrawPanel(UDIB& frame);
  bool Exists(const std::u16string& name) const;
  std::u16string BodyName(int32_t level, int32_t variant, char16_t pose) const;
  char16_t PoseLetter() const;
  char16_t ViewLetter() const;
  int32_t WearNumber() const;
  const WearEntry* Wear(int32_t wear) const;
  bool NudeWear() const;
  Row* Edited();
  const Row* Edited() const;
  IGVXXObjectBasic* LayerObject(std::size_t position) const;

  uint8_t loaded = 0;
  int32_t viewControl = 0;
  const ConfigSection* section = nullptr;
  UDIB panel, modeIcon, orderUpButton, orderDownButton, exitButton, optionCell, visibilityButton,
      positionPointer;
  int32_t panelX = 0, panelY = 0;
  bool dressMode = false;
  int32_t regionLeft = 0, regionTop = 0, regionRight = 0, regionBottom = 0;
  int32_t current = -1;
  int32_t character = 0;
  std::u16string poseLetters, viewLetters;
  std::array<Layout, kSettings> layouts{};
  std::array<OptionSetting*, kSettings> active{};
  OptionSetting backgroundSetting;
  int32_t backgroundCount = 0;
  std::vector<int32_t> levelTable;
  std::vector<Row> rows;
  std::vector<OrderEntry> order;
  CFreeSightControl viewControlWidget;
};
