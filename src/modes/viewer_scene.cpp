/*
 * Fills the frame's clip rectangle with 0 and draws the layer list over it, leaving the frame
 * untouched when there is no object manager.
 */
#include "modes/viewer_scene.h"

#include "graphics/dib.h"
#include "scene/dib_node.h"
#include "scene/gvxx_object_manager_basic.h"
#include "settings/system_parameter.h"

void DrawViewerScene(UDIB& frame) {
  CGVXXObjectManagerBasic* layers = GetSystemParameter().objectManager;
  if (layers == nullptr) return;
  const ImageRect clip{frame.clipLeft, frame.clipTop, frame.clipRight - frame.clipLeft, frame.clipBottom - frame.clipTop};
  frame.Fill(&clip, 0);
  UDIBNode::DrawList(layers->GetFirstNode(), frame, 0, 0);
}
