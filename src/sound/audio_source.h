// The file a track or a decoder reads: a resource handle, the position it had when it was
// attached (the start of the entry) and whether closing it is ours to do.
#pragma once

#include <cstdint>

#include "resources/resource_handle.h"

struct AudioSource {
  ResourceHandle handle;
  uint64_t base = 0;
  bool owns = true;

  // Closes a previously owned handle and takes the new one; false for an invalid handle.
  bool Attach(ResourceHandle newHandle, bool own) {
    if (!newHandle.IsValid()) return false;
    Close();
    base = newHandle.Tell();
    handle = std::move(newHandle);
    owns = own;
    return true;
  }
  // Releases the handle (an unowned one is only forgotten; the owner closes the file).
  void Close() {
    handle.Close();
    base = 0;
  }
  bool IsValid() const { return handle.IsValid(); }
};
