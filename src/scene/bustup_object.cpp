// Standing pictures are not available yet: the layer manager treats them as objects it cannot make.
#include "scene/bustup_object.h"

std::unique_ptr<CBustupObject> NewBustupObject() { return nullptr; }
