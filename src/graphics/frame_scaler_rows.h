// The AVX2 rows of the bilinear frame scaler. This header is shared by the scaler and its AVX2
// file and includes nothing of the standard library, so that no inline function compiled for
// AVX2 can be picked by the linker for the other files.
#pragma once

#include <stdint.h>

namespace frame_scaler_rows {

// What the rows read of the column table, per group of four output columns (the output width is
// a multiple of 4): the byte shuffle that takes each column's pixel pair, channel by channel, out
// of the 16 source bytes from `base` on (columns 0 and 1 in the low half, 2 and 3 in the high),
// and the byte weights 256 − w, w of each channel pair. A weight of 0 or 256 does not fit a
// byte: the one pixel it takes is paired with itself at weights 128, 128. A group whose pairs do
// not lie in 4 pixels (a picture made smaller) has base UINT32_MAX and reads its pairs at
// `offsets` one by one.
struct ColumnGroup {
  alignas(32) uint8_t shuffle[32];
  uint8_t weights[32];
};
struct ColumnGroupSource {
  uint32_t base;
  uint32_t offsets[4];  // byte offsets of the four pairs
};

// Fills a group from its four columns' byte offsets and stored weights w | w << 16; rowBytes is
// the source row's length.
void MakeColumnGroup(ColumnGroup& group, ColumnGroupSource& source, const uint32_t offsets[4],
                     const uint32_t weights[4], uint32_t rowBytes);

// One source row interpolated across into four 16-bit lanes a pixel: for each output column,
// ((256 − w) p(x) + w p(x + 1)) >> 8 per channel.
void AcrossAvx2(uint16_t* out, const uint8_t* row, const ColumnGroup* groups, const ColumnGroupSource* sources,
                int32_t groupCount);

// Output rows that share their two source rows: row k is (top (256 − w_k) + bottom w_k) >> 8
// per lane, packed to bytes, at out + k × stride pixels. count (pixels) is a multiple of 4.
void DownAvx2(uint32_t* out, int32_t stride, const int32_t* weights, int32_t rows, const uint16_t* top,
              const uint16_t* bottom, int32_t count);

}  // namespace frame_scaler_rows
