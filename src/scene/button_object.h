// The clickable picture layer: a frame strip, an 8-bit hit mask ("<name>_hit"), timed frame
// sequences for the normal and the hovered state, and the value the custom map reads.
#pragma once

#include <string>
#include <vector>

#include "scene/dib_object.h"

class CButtonObject : public IGVXXObjectBasic {
 public:
  bool LoadImage(const char16_t* name) override;
  void Update(bool* changed) override;
  void AddFrameDue(platform::FrameDue& due) override;
  // The owner calls it each frame with the cursor in game pixels; answers whether it is on.
  virtual bool UpdateHover(int32_t x, int32_t y);
  virtual int32_t GetValue() const { return value; }

  bool IsHovered() const { return hovered != 0; }
  const std::vector<int>& GetNormFrames() const { return normFrames; }
  const std::vector<int>& GetOnFrames() const { return onFrames; }

 protected:
  // The system sound "check" when the cursor comes onto the button.
  virtual void PlayHoverSound();

  UDIB hitMask;
  std::vector<int> normFrames;  // pairs (frame, milliseconds)
  std::vector<int> onFrames;
  int32_t value = -1;
  uint8_t hovered = 0;
  uint32_t pairIndex = 0;
  uint32_t lastTime = 0;
  // Milliseconds the current pair stays; all bits set means for ever.
  uint32_t duration = 0;
};
