// The process-wide resource index: one category index per kind of resource, built on first use
// from the archives and loose folders of the current directory, then only read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resources/archive_index.h"
#include "resources/resource_handle.h"

enum ResourceCategory : int {
  kResourceGraphics = 0,
  kResourceMovie = 1,
  kResourceBgm = 2,
  kResourceBgs = 3,
  kResourceVoice = 4,
  kResourceSe = 5,
  kResourceAnm = 6,
  kResourceCategoryCount = 7,
};

class CResourceManager {
 public:
  // Scans every category's prefixes in the current directory.
  CResourceManager();
  CResourceManager(const CResourceManager&) = delete;
  CResourceManager& operator=(const CResourceManager&) = delete;

  // The entry registered under exactly that name, or null. Writes no log line.
  const ArchiveEntry* Search(ResourceCategory category, const char16_t* name) const;
  // The whole entry in one new array (its size through size when given), or null.
  std::unique_ptr<uint8_t[]> GetImage(ResourceCategory category, const char16_t* name,
                                      std::size_t* size = nullptr) const;
  // An open handle positioned at the entry's first byte and cut to its length; invalid on
  // failure. The caller may read it on another thread.
  ResourceHandle GetHandle(ResourceCategory category, const char16_t* name) const;
  // Appends the names beginning with the prefix (ASCII letters without case), in name order;
  // true when the list is not empty afterwards.
  bool CollectNames(ResourceCategory category, const char16_t* prefix, std::vector<std::u16string>& list) const;

  const CArchiveIndex* Index(ResourceCategory category) const;

 private:
  CArchiveIndex indexes_[kResourceCategoryCount];
};

// The process-wide manager, built on the first call.
CResourceManager& GetResourceManager();
// For tests of other parts of the engine: drops the process-wide manager, so that the next
// GetResourceManager call scans the current directory again.
void ResetResourceManagerForTesting();
