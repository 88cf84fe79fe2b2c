// Fuzzes the archive readers and the category scan: the input is written as an archive in a
// scratch game folder, scanned, and every entry the scan registered is read back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game_folder.h"
#include "resources/gva_index.h"
#include "resources/resource_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::EnterGameFolder();
  FILE* f = std::fopen("graphics.gva", "wb");
  if (!f) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  int version = ProbeArchiveVersion(u"graphics.gva");
  if (auto reader = CreateArchiveReader(version)) {
    int count = reader->Open(u"graphics.gva");
    for (int i = 0; i < count; ++i) {
      const char* name = nullptr;
      uint32_t offset = 0, entrySize = 0;
      if (!reader->GetEntry(i, &name, &offset, &entrySize)) break;
      volatile std::size_t length = std::char_traits<char>::length(name);
      (void)length;
    }
  }

  CResourceManager manager;
  const CArchiveIndex* index = manager.Index(kResourceGraphics);
  for (const auto& [name, entry] : index->Files()) {
    if (entry.offset < 0 || entry.size < 0 || static_cast<uint64_t>(entry.offset) + entry.size > size) {
      std::abort();  // the scan let through an entry outside the file
    }
    std::size_t got = 0;
    auto bytes = manager.GetImage(kResourceGraphics, name.c_str(), &got);
    if (!bytes || got != static_cast<std::size_t>(entry.size)) std::abort();
    ResourceHandle handle = manager.GetHandle(kResourceGraphics, name.c_str());
    uint8_t chunk[64];
    while (handle.Read(chunk, sizeof chunk) > 0) {
    }
    if (handle.Tell() != static_cast<uint64_t>(entry.size)) std::abort();
  }
  return 0;
}
