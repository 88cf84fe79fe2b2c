// The save-block writer and reader; values are assembled byte by byte, so the host's byte order
// and the alignment of the data never matter.
#include "script/save_stream.h"

#include <cstring>

// The low byte goes first: 0x1234 is stored as 34 12.
void SaveWriter::PutU16(uint16_t v) {
  bytes_.push_back(static_cast<uint8_t>(v));
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void SaveWriter::PutU32(uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void SaveWriter::PutF32(float v) {
  uint32_t bits;
  // The bit pattern is copied, not converted, so GetF32 gets back exactly the value written.
  std::memcpy(&bits, &v, sizeof bits);
  PutU32(bits);
}

void SaveWriter::PutBytes(const void* data, std::size_t size) {
  if (size == 0) return;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
}

// All reads pass through here. pos_ never exceeds size_, so the subtraction cannot wrap, while
// pos_ + size could for a huge size. With 2 bytes left, a request for 4 fails, leaves the position
// alone and does not set at.
bool SaveReader::Take(std::size_t size, const uint8_t*& at) {
  if (failed_ || size > size_ - pos_) {
    failed_ = true;
    return false;
  }
  at = data_ + pos_;
  pos_ += size;
  return true;
}

bool SaveReader::GetU8(uint8_t& v) {
  const uint8_t* p;
  v = 0;
  if (!Take(1, p)) return false;
  v = p[0];
  return true;
}

bool SaveReader::GetU16(uint16_t& v) {
  const uint8_t* p;
  v = 0;
  if (!Take(2, p)) return false;
  v = static_cast<uint16_t>(p[0] | (p[1] << 8));
  return true;
}

bool SaveReader::GetU32(uint32_t& v) {
  const uint8_t* p;
  v = 0;
  if (!Take(4, p)) return false;
  // Each byte is widened first, because shifting a promoted int by 24 could reach its sign bit.
  v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
      (static_cast<uint32_t>(p[3]) << 24);
  return true;
}

bool SaveReader::GetI32(int32_t& v) {
  uint32_t u;
  bool ok = GetU32(u);
  v = static_cast<int32_t>(u);
  return ok;
}

bool SaveReader::GetF32(float& v) {
  uint32_t u;
  bool ok = GetU32(u);
  // After a failed read u is 0, whose bits are 0.0f.
  std::memcpy(&v, &u, sizeof v);
  return ok;
}

bool SaveReader::GetBytes(void* out, std::size_t size) {
  const uint8_t* p;
  if (!Take(size, p)) {
    // A short read copies nothing partial: the whole buffer is zeroed.
    if (size) std::memset(out, 0, size);
    return false;
  }
  if (size) std::memcpy(out, p, size);
  return true;
}

// Skipping past the end fails the reader instead of stopping at the end.
bool SaveReader::Skip(std::size_t size) {
  const uint8_t* p;
  return Take(size, p);
}
