// CCGViewWindow, the museum's CG viewer: the complete CGs of one gallery group shown one after
// another as whole scenes built from the layer manager's layers, under a small panel with the
// previous and next arrows, the cut-in switch, the exit control and two numbers (the CG shown and
// the number of CGs in the group). Laid out by section "cg viewer". The museum owns the one
// instance: it opens it with SetGroup, calls UpdateFrame every frame while it is open, and hands
// it clicks (ApplyChoice), wheel steps (choice 1 or 2, then ApplyChoice) and the middle button
// (choice 3).
#pragma once

#include <cstdint>
#include <string>

#include "graphics/dib.h"
#include "ui/windows/window_with_system_buttons.h"

class CCGViewWindow : public IWindowWithSystemButtons {
 public:
  // The values of `choice`; any other value is another pixel value of the hit table.
  static constexpr int32_t kRedraw = -2;  // nothing pending, a full redraw of the panel is due
  static constexpr int32_t kNothing = 0;
  static constexpr int32_t kPrevious = 1;
  static constexpr int32_t kNext = 2;
  static constexpr int32_t kCutIn = 3;
  static constexpr int32_t kExit = 4;
  // ApplyChoice's answer that asks the museum to close the viewer.
  static constexpr int32_t kClose = -2;
  // The layer types after the first image: 5 + i for variation i, at most six.
  static constexpr int32_t kFirstVariationType = 5;
  static constexpr int32_t kMaxVariations = 6;

  CCGViewWindow() = default;
  ~CCGViewWindow() override = default;

  // Opens the viewer on the stored group (the name is not read): false when the group has no
  // complete entry, with no layer touched.
  bool LoadImage(const char16_t* name) override;
  // The scene and the panel with its numbers; only while a full redraw is due.
  void Draw(UDIB& destination, int32_t x, int32_t y) override;
  // Once per frame while the viewer is open (both arguments are the frame surface).
  void UpdateFrame(UDIB& frame, UDIB& back) override;

  // Stores the group and opens the viewer on it.
  virtual bool SetGroup(int32_t page, int32_t group);
  // Carries out `choice`: negative asks the museum to close the viewer.
  virtual int32_t ApplyChoice();
  // Builds the scene of the gallery's current entry in the layer manager.
  virtual void ShowEntry();

  int32_t CurrentNumber() const { return currentNumber; }
  int32_t EntryCount() const { return entryCount; }
  int32_t Page() const { return page; }
  int32_t Group() const { return group; }
  int32_t PanelX() const { return panelX; }
  int32_t PanelY() const { return panelY; }
  const UDIB& PreviousArrow() const { return prevArrow; }
  const UDIB& NextArrow() const { return nextArrow; }
  const UDIB& CutInButton() const { return cutInButton; }
  const UDIB& ExitButton() const { return exitButton; }

  // The control under the cursor as last seen, or the pending action (the museum writes it).
  int32_t choice = 0;

 private:
  struct Point {
    int32_t x = 0, y = 0;
  };

  void ReadLayout();
  void DrawNumber(UDIB& destination, int32_t value, int32_t x, int32_t y, const Point& start,
                  const Point& step);
  int32_t HitAtCursor() const;

  uint8_t loaded = 0;
  int32_t page = 0;
  int32_t group = 0;
  int32_t figures = 2;
  std::u16string bustPrefix;
  UDIB hitTable, prevArrow, nextArrow, cutInButton, exitButton, digits;
  int32_t entryCount = 0;
  int32_t currentNumber = 0;
  int32_t panelX = 0, panelY = 0;
  Point currentNumberPos, currentNumberStep, entryCountPos, entryCountStep;
};
