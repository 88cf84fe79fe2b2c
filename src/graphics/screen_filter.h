// The screen filters a filter layer applies to everything drawn before it: colour inversion,
// grey, box blur and darkening, each a kernel on a region of 32-bit buffer rows.
#pragma once

#include <cstdint>

// The region starts at its bottom-left pixel (buffer order) and spans width × height pixels of
// rows rowLength pixels apart. The blur and the darkening take the MMX roundings while
// MmxAvailable is set.
void InvertPixels(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height);
void GrayscalePixels(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height);
// False without pixels, for a radius of 0 or less, or when the work buffer cannot be had.
bool BlurHorizontal(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height, int32_t radius);
bool BlurVertical(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height, int32_t radius);
bool DarkenPixels(uint32_t* pixels, int32_t rowLength, int32_t width, int32_t height, int32_t level);

class UDIB;
// What a filter layer calls: UDIB::ApplyFilter on the destination.
bool ApplyScreenFilter(UDIB& destination, int32_t kind, int32_t x, int32_t y, int32_t p1, int32_t p2);
