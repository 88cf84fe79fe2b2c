// Filter nodes and showing or hiding the layers of one type.
#include "scene/object_manager.h"

const char16_t* FilterName(int32_t kind) {
  switch (kind) {
    case kFilterReverse: return u"reverse";
    case kFilterGrayscale: return u"grayscale";
    case kFilterBlur: return u"blur";
    case kFilterBlackout: return u"blackout";
    default: return nullptr;
  }
}

UDIBNode* IObjectManager::AddFilter(int32_t kind, int32_t p1, int32_t p2, int32_t state) {
  const char16_t* name = FilterName(kind);
  // The name lookup doubles as the range check, and it comes before AllocNode so that a bad kind
  // leaves no node behind.
  if (name == nullptr) return nullptr;
  UDIBNode* node = AllocNode();
  if (node == nullptr) return nullptr;
  node->type = kNodeFilterFirst + kind;
  node->name = name;
  node->p1 = p1;
  node->p2 = p2;
  node->state = static_cast<int8_t>(state);
  AppendNode(node);
  return node;
}

// The result tells whether a node of the type is linked, even when every one of them had failed to
// load and nothing changed.
bool IObjectManager::ShowLayersOfType(int32_t type, bool show) {
  bool any = false;
  for (UDIBNode* node = GetFirstNode(); node != GetSentinel(); node = node->next) {
    if (node->type != type) continue;
    any = true;
    // A failed layer keeps its state, since overwriting it would lose the record of the failure.
    if (node->state != kLayerFailed) node->state = show ? kLayerShown : kLayerHidden;
  }
  return any;
}
