// The sample game's two museum viewers: the CG viewer's panel (section "cg viewer") and the
// standing-picture viewer's panel, controls and option grids (section "bu viewer"), with their
// pictures and hit tables. The museum's own sections call it.
#pragma once

#include "tools/samplegame/sample_game.h"

// Adds the two sections and writes their pictures.
bool AddMuseumViewers(SampleGame& game);
