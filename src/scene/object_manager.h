// The list operations that do not depend on the kind of layer: filter nodes and showing or
// hiding every layer of a type. The layer manager adds everything else.
#pragma once

#include "scene/dib_node.h"

enum FilterKind : int32_t {
  kFilterReverse = 0,
  kFilterGrayscale = 1,
  kFilterBlur = 2,
  kFilterBlackout = 3,
};

const char16_t* FilterName(int32_t kind);

class IObjectManager : public UDIBNodeManager {
 public:
  virtual UDIBNode* CreateLayer(int32_t type, const char16_t* name, int32_t x, int32_t y,
                                int32_t state) = 0;
  // A new filter node of type 224 + kind, appended; null for a kind outside 0-3.
  virtual UDIBNode* AddFilter(int32_t kind, int32_t p1, int32_t p2, int32_t state);
  // Every linked node of the type that did not fail to load is shown or hidden.
  virtual bool ShowLayersOfType(int32_t type, bool show);
};

// Adds nothing of its own; the layer manager derives from it.
class IGVXXObjectManagerBasic : public IObjectManager {};
