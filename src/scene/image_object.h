// The plain picture layer (backgrounds, images, cut-ins, bottom-centred images), which can lay
// its coarse thumbnail mask over its area while the scene is drawn for a save thumbnail.
#pragma once

#include <string>

#include "scene/dib_object.h"

class CImageObject : public IGVXXObjectBasic {
 public:
  bool LoadImage(const char16_t* name) override;
  void Draw(UDIB& destination, int32_t x, int32_t y) override;
  // Each mask pixel stands for a 5 x 5 block of the destination: 0 leaves it, 255 paints it
  // white, any other value lightens it by that much.
  virtual void ApplyThumbnailMask(UDIB& destination, int32_t x, int32_t y);

  const std::u16string& GetMaskName() const { return maskName; }

 protected:
  UDIB thumbnailMask;
  std::u16string maskName;
};
