// The standing-picture layer: one character's body and face composed from a 12-character
// picture name, zoomed, dressed by the wear table, scrolled in free-sight mode and blinking.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scene/image_object.h"

class CSystemParameter;

// Name positions: "bu", character number (2-3), view letter (4), level digit (5), wear number
// (6-7), variant digit (8), pose letter (9), face number (10-11). The body is the first ten.
class CBustupObject : public CImageObject {
 public:
  static constexpr std::size_t kPictureNameLength = 12;
  static constexpr std::size_t kBodyNameLength = 10;

  bool LoadImage(const char16_t* name) override;
  // The blink.
  void Update(bool* changed) override;
  void AddFrameDue(platform::FrameDue& due) override;
  void Draw(UDIB& destination, int32_t x, int32_t y) override;
  int32_t GetDrawY() const override;
  void MarkDirty() override;

  // The full picture name as last given: the name a saved layer list holds.
  virtual const std::u16string& GetPictureName() const { return pictureName; }
  // Loads the pictures again for the current zoom view and wear levels; true when the body changed.
  virtual bool RebuildPicture();
  virtual bool IsZoomable() const;
  // The free position that shows the rows of the fixed view (0 in the free view).
  virtual float GetFreeSightRatio() const;
  virtual bool IsFaceShown() const;
  virtual int32_t GetFreeSightOffset() const;
  // 1 loaded, 0 unchanged, -1 failed; null works on the current body name.
  virtual int LoadBody(const char16_t* name);
  virtual bool LoadFace(const char16_t* name);

  const std::u16string& GetBodyName() const { return bodyName; }
  const UDIB& GetBodyImage() const { return bodyImage; }
  const UDIB& GetFaceImage() const { return faceImage; }
  bool IsBlinking() const { return blinkEnabled != 0; }

 protected:
  UDIB bodyImage;
  UDIB faceImage;
  std::u16string bodyName;
  std::u16string pictureName;
  float blinkInterval = 0;
  uint8_t blinkEnabled = 0;
  uint32_t lastBlinkTime = 0;

 private:
  // The eyes strip while the blink runs in this mode, else null.
  UDIB* BlinkingEyes();
  // The face picture by the face rules (the level digit put in, the plain fallback, the eyes
  // strip of four), into faceImage; false when neither name loads.
  bool LoadFaceSurface(const std::u16string& name, char16_t levelDigit);
  // Body, then face when it is shown, into the image surface.
  void Compose();
  // The vertical size and offset the free view scrolls: the first layer's of a composition.
  void ScrollMetrics(int32_t& height, int32_t& offsetY) const;
};

// A new standing-picture object.
std::unique_ptr<CBustupObject> NewBustupObject();

// The fixed zoom row of a character and pose for the current view; -1 when none.
int GetFixedZoomPosition(const CSystemParameter& sp, int character, char16_t pose);
// The seen byte of a wear (0 when the character or the wear does not exist).
uint8_t GetWearSeen(const CSystemParameter& sp, int character, int wear);
// The level byte of a wear (-1 when the character or the wear does not exist).
int GetWearDefaultLevel(const CSystemParameter& sp, int character, int wear);
// Whether the graphics resources hold the name; a miss is logged as the resource search logs it.
bool HasGraphic(const std::u16string& name);
