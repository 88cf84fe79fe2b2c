// IWindow: the base of the windows drawn over the scene. It is a drawable object with one owned
// picture (its screen position is the picture's draw offset) that the game can hide.
#pragma once

#include <cstdint>

#include "scene/dib_object.h"

// A place on the screen worked from layout values, held where the drawing's sums (a place plus
// a picture's size) stay inside the int range: extreme settings only put a picture far away.
constexpr int64_t kWindowPlaceLimit = 1 << 29;
inline int32_t WindowPlace(int64_t v) {
  return static_cast<int32_t>(v < -kWindowPlaceLimit ? -kWindowPlaceLimit : v > kWindowPlaceLimit ? kWindowPlaceLimit : v);
}

class IWindow : public IGVXXObjectBasic {
 public:
  // Moves the logical and the draw position and the picture's draw offset together.
  void SetPosition(int32_t x, int32_t y) override;
  // The windows keep only their hide word in the save slots.
  bool SaveState(SaveWriter& out) override;
  bool LoadState(SaveReader& in) override;

  // Visible only while no switch hides the window.
  virtual bool IsVisible() const { return hideFlags == 0; }
  // Bit 0: hidden by the game.
  virtual void SetShown(bool shown);
  // Bit 1: a second switch, kept for the saved word's sake.
  virtual void SetShownSecondary(bool shown);

  uint32_t hideFlags = 0;

 protected:
  // Adds the picture's current cell at its draw offset to the frame's dirty rectangle.
  void AddBoundsToDirtyRect() const;
};
