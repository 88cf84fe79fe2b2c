// The standing-picture layer: one character's body and face composed from a 12-character
// picture name. The class is built with its own work; until then no such layer can be made.
#pragma once

#include <memory>
#include <string>

#include "scene/image_object.h"

class CBustupObject : public CImageObject {
 public:
  // The full picture name as last given: the name a saved layer list holds.
  virtual const std::u16string& GetPictureName() const { return pictureName; }
  // Loads the pictures again for the current zoom view and wear levels; true when changed.
  virtual bool RebuildPicture() { return false; }

 protected:
  std::u16string pictureName;
};

// A new standing-picture object, or null while the class is not available.
std::unique_ptr<CBustupObject> NewBustupObject();
