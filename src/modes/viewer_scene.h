// The scene behind the museum's viewers: the layer list drawn inside the frame's clip rectangle
// over black, so that where no layer covers the frame (a background smaller than the game, or
// none) a layer just hidden or moved away does not stay on screen.
#pragma once

class UDIB;

void DrawViewerScene(UDIB& frame);
