// The live scene under a screen's page, redrawn inside the dirty rectangle.
#include "ui/screens/live_scene.h"

#include <algorithm>

#include "graphics/dib.h"
#include "scene/gvxx_object_manager_basic.h"
#include "settings/system_parameter.h"

// The edges are clamped to the game area, so left -20 and right 100 come out as 0 and 100. A
// rectangle wholly outside ends with right not above left and gives false; the area is written in
// that case too.
bool CurrentDirtyArea(DirtyArea& area) {
  const CSystemParameter& sp = GetSystemParameter();
  area.left = std::max(sp.dirtyRect.left, 0);
  area.top = std::max(sp.dirtyRect.top, 0);
  area.right = std::min(sp.dirtyRect.right, sp.gameWidth);
  area.bottom = std::min(sp.dirtyRect.bottom, sp.gameHeight);
  return area.right > area.left && area.bottom > area.top;
}

void ResetClip(UDIB& surface) { surface.SetClipRect(0, 0, surface.Width(), surface.Height()); }

void DrawSceneInto(UDIB& surface, CGVXXObjectManagerBasic* layers, const UDIB& page, const DirtyArea& area) {
  if (area.right <= area.left || area.bottom <= area.top) return;
  surface.SetClipRect(area.left, area.top, area.right, area.bottom);
  // Where no layer covers the area the picture before the move would stay behind.
  const ImageRect rect{area.left, area.top, area.right - area.left, area.bottom - area.top};
  surface.Fill(&rect, 0);
  // Layers and page are drawn at whole-surface coordinates; only the clip set above keeps them
  // inside the area.
  if (layers) UDIBNode::DrawList(layers->GetFirstNode(), surface, 0, 0);
  surface.Blt(-1, 0, 0, page, nullptr, 0);
  ResetClip(surface);
}

// The source is placed whole at 0, 0, so both surfaces must share one coordinate system.
void CopyInto(UDIB& destination, const UDIB& source, const DirtyArea& area) {
  destination.SetClipRect(area.left, area.top, area.right, area.bottom);
  destination.Blt(kBlendCopy, 0, 0, source, nullptr, 0);
}
