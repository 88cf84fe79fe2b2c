// Four bytes in memory order read as a little-endian 32-bit word: how the core and the window
// manager turn the four-letter window names ("mesg", "game", "info", "lvmt") into WindowIds.
#pragma once

#include <cstdint>

constexpr uint32_t ReadUInt32LE(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// The same for a text of at least four single-byte characters; the bytes are taken unsigned.
constexpr uint32_t ReadUInt32LE(const char* text) {
  return static_cast<uint32_t>(static_cast<unsigned char>(text[0])) |
         (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 8) |
         (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(text[3])) << 24);
}
