// The archive builder for fixtures: entries are laid out after the header in order, and the
// index follows them, as the game's own archives are.
#include "support/gva_builder.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "resources/gva_index.h"

namespace testing_support {
namespace {

// Builds an archive in a temporary file, because the index writer needs a file descriptor, and
// returns the bytes read back from it. A blank header is written first, then the entry data and
// the index, and the header is filled in last. An unknown version or a failed step gives an empty
// vector. WriteAll repeats the write because one call may take only part of the data.
bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::vector<uint8_t> BuildArchive(int version, const std::vector<GvaFixtureEntry>& entries) {
  std::unique_ptr<IGVAIndex> index = CreateArchiveReader(version);
  if (!index) return {};
  FILE* file = std::tmpfile();
  if (!file) return {};
  int fd = fileno(file);
  std::vector<uint8_t> result;
  uint8_t header[kGvaHeaderSize] = {'G', 'V', 'A', 'r', 'c', 0, 0, 0};
  bool ok = WriteAll(fd, header, sizeof header);
  uint32_t position = kGvaHeaderSize;
  for (const GvaFixtureEntry& entry : entries) {
    if (!ok) break;
    // A given offset changes only what the index records; the data still goes at the running
    // position.
    uint32_t offset = entry.offset.value_or(position);
    ok = WriteAll(fd, entry.data.data(), entry.data.size()) &&
         index->AddEntry(entry.name, static_cast<int32_t>(offset), static_cast<int32_t>(entry.data.size())) >= 0;
    position += static_cast<uint32_t>(entry.data.size());
  }
  ok = ok && index->WriteIndex(fd) >= 0;
  if (ok) {
    header[8] = static_cast<uint8_t>(version);
    header[10] = static_cast<uint8_t>(entries.size());
    header[11] = static_cast<uint8_t>(entries.size() >> 8);
    // By now position is the header size plus the data sizes, which is where the index starts. It
    // is stored low byte first.
    for (int i = 0; i < 4; ++i) header[12 + i] = static_cast<uint8_t>(position >> (8 * i));
    // The header is rewritten in place at offset 0, now that the index position is known.
    ok = pwrite(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
  }
  if (ok) {
    off_t size = lseek(fd, 0, SEEK_END);
    result.resize(static_cast<std::size_t>(size));
    ok = size >= 0 && pread(fd, result.data(), result.size(), 0) == size;
  }
  std::fclose(file);
  if (!ok) result.clear();
  return result;
}

}  // namespace testing_support
