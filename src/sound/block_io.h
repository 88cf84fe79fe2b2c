// Little-endian fields of the sound blocks of save\common.dat: appended to a byte vector, read
// back with a bounds check so that a short file is refused rather than read past.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace sound_block {

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutF32(std::vector<uint8_t>& out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  PutU32(out, bits);
}
inline bool GetU32(const uint8_t*& p, const uint8_t* end, uint32_t& v) {
  if (end - p < 4) return false;
  v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
      (static_cast<uint32_t>(p[3]) << 24);
  p += 4;
  return true;
}
inline bool GetF32(const uint8_t*& p, const uint8_t* end, float& v) {
  uint32_t bits;
  if (!GetU32(p, end, bits)) return false;
  std::memcpy(&v, &bits, 4);
  return true;
}

}  // namespace sound_block
