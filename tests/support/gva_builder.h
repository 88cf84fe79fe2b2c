// Builds archives for fixtures, the fuzz corpus and the sample game through the index classes'
// own AddEntry and WriteIndex, so that what the tests read is what a builder writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct GvaFixtureEntry {
  std::string name;                // code page 932 bytes, extension included
  std::string data;                // the entry's bytes
  std::optional<uint32_t> offset;  // stored offset when set (0 marks an absent entry)
};

// The bytes of an archive of the version: header, the entries' data in order, then the index.
// Empty when the reader class refuses an entry.
std::vector<uint8_t> BuildArchive(int version, const std::vector<GvaFixtureEntry>& entries);

}  // namespace testing_support
