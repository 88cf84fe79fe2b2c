// What the screens that show the game's live scene under their page share: the scene's layers
// redrawn inside the dirty rectangle of the system parameters, and a surface copied there.
#pragma once

class CGVXXObjectManagerBasic;
class UDIB;

// The part of the game area the dirty rectangle covers; false when it is empty.
struct DirtyArea {
  int left = 0, top = 0, right = 0, bottom = 0;
};
bool CurrentDirtyArea(DirtyArea& area);

// Inside the area only: cleared, the layer list of the scene drawn, then the page picture over
// it; the clip is put back to the whole surface.
void DrawSceneInto(UDIB& surface, CGVXXObjectManagerBasic* layers, const UDIB& page, const DirtyArea& area);
// The source copied into the destination inside the area; the clip stays set to the area so that
// the caller draws its controls there too, until ResetClip.
void CopyInto(UDIB& destination, const UDIB& source, const DirtyArea& area);
void ResetClip(UDIB& surface);
