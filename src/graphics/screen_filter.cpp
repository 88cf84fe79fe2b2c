// Placeholder for the filter kernels: every filter leaves the destination as it is.
#include "graphics/screen_filter.h"

bool ApplyScreenFilter(UDIB&, int32_t, int32_t, int32_t, int32_t, int32_t) { return false; }
