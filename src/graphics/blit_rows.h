// The AVX2 rows of the rotated and the scaled steps of UDIB::Blt (8 pixels a step). This header
// is shared by the blit and its AVX2 file and includes nothing of the standard library, so that
// no inline function compiled for AVX2 can be picked by the linker for the other files.
#pragma once

#include <stdint.h>

namespace blit_rows {

// One row of a rasterised quad: the span's ends with their texture coordinates, the quad's left
// bound, the columns of the window, and the source region.
struct QuadRow {
  float left, right, leftU, leftV, rightU, rightV, minX;
  int32_t first, last;
  const uint32_t* region;
  int32_t regionWidth, regionHeight, rowLength;
};

// The pixels of x = start, start + 1, ... for `steps` unit steps that the caller knows to be
// exact, whole blocks of 8 at a time, exactly as the plain loop draws them into the row `out`
// (indexed by column). Returns the steps taken; *ended is set when the row is done (x past the
// span's right end or a column past the window).
int64_t QuadRowAvx2(uint32_t* out, const QuadRow& row, float start, int64_t steps, bool* ended);

// The same for eight given values of x in a row (where the count crosses a power of two); false
// once the row is done.
bool QuadLanesAvx2(uint32_t* out, const QuadRow& row, const float x[8]);

// out[j] = in[columns[j]] where columns[j] is not negative, for j below count.
void GatherRowAvx2(uint32_t* out, const uint32_t* in, const int32_t* columns, int32_t count);

}  // namespace blit_rows
