// UCustomMap, the choice a script builds out of the scene's own button layers: while it runs,
// the button layer under the cursor writes its value into a script variable, and a confirm click
// on a button ends it, the value optionally replaced through a table. Laid out by section
// "custom map phase" ("result", "result table"; the core reads "no auto save" and
// "no store flag" itself). It draws nothing of its own: the buttons are layers of the scene.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/dib_object.h"

class UCustomMap : public IGVXXObjectBasic {
 public:
  // Reads the layout the first time (later calls reuse it) and forgets the hovered button;
  // answers whether the result variable exists.
  virtual bool Open();
  // One frame of hovering: each button layer is given the cursor, and the topmost one under it
  // writes its value into the result variable. It draws into neither surface: the buttons show
  // their own hover look as layers.
  virtual void UpdateHover(UDIB& frame, UDIB& back);
  // True ends the mode, its result in the variable; false when no button is under the cursor.
  virtual bool Decide();

  bool IsLoaded() const { return loaded; }
  bool IsHovering() const { return hovering; }
  // The list position of the button found under the cursor in the last frame.
  uint32_t HoveredPosition() const { return hoveredPosition; }
  const std::vector<int>& ResultTable() const { return resultTable; }

 private:
  bool loaded = false;
  int32_t* result = nullptr;
  std::vector<int> resultTable;
  // A button at list position 0 (a scene without a background) is a button like any other, so
  // "none" is kept apart from the position.
  bool hovering = false;
  uint32_t hoveredPosition = 0;
};
