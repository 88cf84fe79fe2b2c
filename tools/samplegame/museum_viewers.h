// The sample game's two museum viewers: the CG viewer's panel (section "cg viewer") and the
// standing-picture viewer's panel, controls and option grids (section "bu viewer"), with their
// pictures and hit tables. The museum's own part of the sample game calls it.
#pragma once

#include "tools/samplegame/sample_game.h"

// Adds the two sections and writes their pictures.
bool AddMuseumViewers(SampleGame& game);

// Where the viewers' controls are in the game, for the tests that click them.
struct SampleViewerLayout {
  SamplePoint cgPrevious, cgNext, cgCutIn, cgExit;  // the CG viewer's controls
  SamplePoint cgCurrentDigit, cgCountDigit;         // the units digit of each of its numbers
  SamplePoint buExit, buModeIcon, buOrderUp, buOrderDown, buIcon0, buVisibility0;
  SamplePoint buPlaceLeft, buPlaceRight;            // the ends of the placement region
  SamplePoint buWear0, buFace0, buBackground0;      // the first cell of those option grids
};
const SampleViewerLayout& SampleViewerPlaces();
