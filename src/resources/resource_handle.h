// An open resource for a reader on its own thread (sound streams, movies): a shared file read
// with pread at a base offset, cut to the entry's length, with a position of its own.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/files/files.h"

class ResourceHandle {
 public:
  ResourceHandle() = default;  // the invalid handle
  ResourceHandle(std::shared_ptr<platform::files::ReadFile> file, uint64_t base, uint64_t length)
      : file_(std::move(file)), base_(base), length_(length) {}

  bool IsValid() const { return file_ != nullptr; }
  explicit operator bool() const { return IsValid(); }
  void Close() { file_.reset(); }

  // The entry's length in bytes (a loose file's size when it was opened).
  uint64_t Size() const { return length_; }
  uint64_t Tell() const { return position_; }
  // Moves the position (SEEK_SET, SEEK_CUR or SEEK_END); the new position, or -1 (position
  // unchanged) for a negative result or an unknown origin. Past the end is allowed; reads
  // there return 0.
  int64_t Seek(int64_t offset, int whence);
  // Reads up to length bytes at the position and advances it; the count read (0 at the end of
  // the entry), -1 on error.
  int64_t Read(void* buffer, std::size_t length);
  // Reads at a position inside the entry without moving the handle's own position.
  int64_t ReadAt(uint64_t position, void* buffer, std::size_t length) const;

 private:
  std::shared_ptr<platform::files::ReadFile> file_;
  uint64_t base_ = 0;
  uint64_t length_ = 0;
  uint64_t position_ = 0;
};
