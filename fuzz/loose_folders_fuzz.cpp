// Fuzzes the loose-folder scan with its alias (.link) files: the input lays out a small game
// folder (files under the category folders and their variants, hidden names, archives beside
// them, alias files naming other names), which is scanned as at start-up; every name the scan
// registered is then read back, and no alias may be left waiting for a file that is there.
//
// Input: records of a path (letters, digits, '_', '-', '.' and '/' separators) ended by a line
// feed, a 16-bit little-endian length and that many bytes of content. Records whose path is not
// one of those are skipped.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game_folder.h"
#include "resources/resource_manager.h"

namespace {

// A relative path of at most four parts that stays inside the folder.
bool Acceptable(const std::string& path) {
  if (path.empty() || path.size() > 48 || path.front() == '/' || path.back() == '/') return false;
  int parts = 1;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '/') {
      if (path[i + 1] == '/' || ++parts > 4) return false;
      continue;
    }
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  }
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

void LayOut(const uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  for (int files = 0; files < 32 && at < size; ++files) {
    std::string path;
    while (at < size && data[at] != '\n' && path.size() <= 48) path += static_cast<char>(data[at++]);
    if (at >= size || data[at] != '\n') return;
    ++at;
    if (size - at < 2) return;
    const std::size_t length = data[at] | data[at + 1] << 8;
    at += 2;
    const std::size_t take = length < size - at ? length : size - at;
    if (Acceptable(path)) fuzzing::WriteGameFile(path, std::string(reinterpret_cast<const char*>(data + at), take));
    at += take;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::EnterGameFolder();
  fuzzing::ClearGameFolder();
  LayOut(data, size);

  CResourceManager manager;
  for (int c = 0; c < kResourceCategoryCount; ++c) {
    const auto category = static_cast<ResourceCategory>(c);
    const CArchiveIndex* index = manager.Index(category);
    for (const auto& [name, entry] : index->Files()) {
      std::size_t got = 0;
      auto bytes = manager.GetImage(category, name.c_str(), &got);
      ResourceHandle handle = manager.GetHandle(category, name.c_str());
      if (!handle) continue;  // a name the file system cannot open again (it is logged)
      uint8_t chunk[256];
      uint64_t read = 0;
      for (int64_t n; (n = handle.Read(chunk, sizeof chunk)) > 0;) read += static_cast<uint64_t>(n);
      if (bytes && read != got) std::abort();  // the two readers disagree on the entry
    }
    // Resolution runs until nothing more resolves: an alias still waiting names no file, or an
    // alias that waits too (an archive's alias is also an entry holding its own text).
    for (const auto& [alias, link] : index->Links()) {
      if (index->Search(link.target) && !index->Links().count(link.target)) std::abort();
    }
  }
  return 0;
}
