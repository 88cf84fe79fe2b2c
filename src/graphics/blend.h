// The row blenders of the blend modes 2 to 11 and the tint modes: each walks rows of 32-bit
// pixels from the given (bottom) row upward and blends the source into the destination.
#pragma once

#include <cstdint>

#define GVXX_ROW_BLENDER(name)                                                              \
  void name(int32_t rows, int32_t sourceRowLength, uint32_t* dest, int32_t destRowLength, \
            const uint32_t* source, int32_t width, int32_t opacity, int32_t mode)

GVXX_ROW_BLENDER(BlendRowsAlpha);
GVXX_ROW_BLENDER(BlendRowsAdd);
GVXX_ROW_BLENDER(BlendRowsGrey);
GVXX_ROW_BLENDER(BlendRowsScreen);
GVXX_ROW_BLENDER(BlendRowsSoftLight);
GVXX_ROW_BLENDER(BlendRowsLinearLight);
GVXX_ROW_BLENDER(BlendRowsMultiply);
GVXX_ROW_BLENDER(BlendRowsDarken);
GVXX_ROW_BLENDER(BlendRowsBurn);
GVXX_ROW_BLENDER(BlendRowsSaturate);
#undef GVXX_ROW_BLENDER

void BlendRowsTint(int32_t rows, int32_t sourceRowLength, uint32_t* dest, int32_t destRowLength,
                   const uint32_t* source, int32_t width, int32_t opacity, int32_t mode,
                   uint32_t tint);

// The soft-light curve of one channel, in single precision where it changes the result.
uint8_t SoftLightCurve(int s, int d);

// Mode 1: copies the colour of every source pixel whose alpha is not 0, keeping the alpha.
void CopyColourRows(int32_t rows, int32_t sourceRowLength, uint32_t* dest, int32_t destRowLength,
                    const uint32_t* source, int32_t width);

// Runs the row blender of a mode from 2 up (12 and above tint).
void BlendRows(int32_t mode, int32_t rows, int32_t sourceRowLength, uint32_t* dest,
               int32_t destRowLength, const uint32_t* source, int32_t width, int32_t opacity,
               uint32_t tint);
