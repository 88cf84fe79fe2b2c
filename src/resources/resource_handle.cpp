// Reads of a resource handle, clipped to its entry so that a reader never runs into the next
// entry of an archive.
#include "resources/resource_handle.h"

#include <cstdio>

int64_t ResourceHandle::Seek(int64_t offset, int whence) {
  if (!file_) return -1;
  int64_t origin;
  switch (whence) {
    case SEEK_SET: origin = 0; break;
    case SEEK_CUR: origin = static_cast<int64_t>(position_); break;
    case SEEK_END: origin = static_cast<int64_t>(length_); break;
    default: return -1;
  }
  if ((offset < 0 && -offset > origin) || (offset > 0 && offset > INT64_MAX - origin)) return -1;
  position_ = static_cast<uint64_t>(origin + offset);
  return static_cast<int64_t>(position_);
}

int64_t ResourceHandle::ReadAt(uint64_t position, void* buffer, std::size_t length) const {
  if (!file_) return -1;
  if (position >= length_) return 0;
  uint64_t left = length_ - position;
  if (length > left) length = static_cast<std::size_t>(left);
  return file_->ReadAt(base_ + position, buffer, length);
}

int64_t ResourceHandle::Read(void* buffer, std::size_t length) {
  int64_t n = ReadAt(position_, buffer, length);
  if (n > 0) position_ += static_cast<uint64_t>(n);
  return n;
}
