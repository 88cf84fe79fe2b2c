// Little-endian byte writer and reader for the blocks of the save files (slot files and the
// common data). The reader never reads past its data: a short or damaged block sets its failed
// state, which stays set, and every later read gives zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SaveWriter {
 public:
  SaveWriter() = default;

  void PutU8(uint8_t v) { bytes_.push_back(v); }
  void PutU16(uint16_t v);
  void PutU32(uint32_t v);
  void PutI32(int32_t v) { PutU32(static_cast<uint32_t>(v)); }
  void PutF32(float v);
  void PutBytes(const void* data, std::size_t size);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

class SaveReader {
 public:
  // The data must stay alive while the reader is used.
  SaveReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit SaveReader(const std::vector<uint8_t>& bytes) : data_(bytes.data()), size_(bytes.size()) {}

  // Each getter returns false (and stores 0) once the data is exhausted or the reader failed.
  bool GetU8(uint8_t& v);
  bool GetU16(uint16_t& v);
  bool GetU32(uint32_t& v);
  bool GetI32(int32_t& v);
  bool GetF32(float& v);
  bool GetBytes(void* out, std::size_t size);
  bool Skip(std::size_t size);

  // Marks the block as refused, as a short read does (used by readers that find bad values).
  void Fail() { failed_ = true; }
  bool Good() const { return !failed_; }
  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return failed_ ? 0 : size_ - pos_; }

 private:
  bool Take(std::size_t size, const uint8_t*& at);

  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};
