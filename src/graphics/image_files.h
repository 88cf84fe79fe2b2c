// The readers and the writer of picture files beside UDIB's own LoadFile, Decode and DecodeGvs:
// the GVS-Graphics block reader, one run-length channel, and the 24-bit bitmap writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class UDIB;

enum GraphicsResult : int {
  kGraphicsOk = 0,
  kGraphicsWrongSignature = 1,
  kGraphicsBadPixelType = 2,
  kGraphicsBadCompression = 3,
  kGraphicsDamaged = 4,  // an offset, size or run reaches outside the block or the pixel buffer
};

// Reads one GVS-Graphics block of size bytes. Copies the header parts that are asked for; with a
// pixel buffer (of the size the header gives) it also fills the pixels and, for an 8-bit
// picture with a palette offset, the 1024-byte palette.
int DecodeGraphics(const uint8_t* block, std::size_t size, uint8_t* head, uint8_t* middle,
                   uint8_t* tail, uint8_t* pixelBuffer, uint8_t* palette);

// Unpacks one channel stream into destination from byte start on, stride bytes apart. Returns
// the bytes the stream occupies (its count + 4), or 0 when the stream runs past streamSize or
// its runs past destinationSize.
std::size_t UnpackRunLengthChannel(uint8_t* destination, std::size_t destinationSize,
                                   std::size_t start, const uint8_t* stream, std::size_t streamSize,
                                   std::size_t stride);

// Writes a 32-bit surface as a 24-bit bitmap; false (and a log line) when it could not be
// written whole.
bool WriteBitmapFile(std::u16string_view path, const UDIB& surface);
