// The scratch game folder of the fuzz targets that hand the engine its files as a game folder
// does: made once under /tmp and made the current directory, removed at exit. The log goes to
// /dev/null at the debug level, so that the lines that format names from the input are written
// too.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "diagnostics/log_file.h"

namespace fuzzing {

inline char* GameFolderPath() {
  static char path[] = "/tmp/gvxx-fuzz-XXXXXX";
  return path;
}

// Enters the folder; true only on the first call, when the caller lays out what stays for the
// whole run.
inline bool EnterGameFolder() {
  static bool done = false;
  if (done) return false;
  done = true;
  if (!mkdtemp(GameFolderPath()) || chdir(GameFolderPath()) != 0) std::abort();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(GameFolderPath(), ignored);
  });
  GetLog().Open(u"/dev/null");
  GetLog().SetLevel(kLogDebug);
  return true;
}

// Removes everything the folder holds.
inline void ClearGameFolder() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(".", ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

// Writes a file of the folder, making the folders on its way.
inline void WriteGameFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ignored;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzzing
