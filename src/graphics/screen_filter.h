// The scene's screen filters (reverse, grayscale, blur, blackout) applied to a destination
// surface by a filter layer. The kernels arrive with the filters' own work; until then a filter
// layer changes nothing.
#pragma once

#include <cstdint>

#include "graphics/dib.h"

// Applies filter kind 0-3 to the destination at (x, y) with the layer's two values.
bool ApplyScreenFilter(UDIB& destination, int32_t kind, int32_t x, int32_t y, int32_t p1, int32_t p2);
