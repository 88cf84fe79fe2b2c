// File writing shared by the parts of the sample game.
#include "tools/samplegame/sample_game.h"

#include <filesystem>
#include <fstream>

bool SampleGame::WriteFile(const std::string& relative, std::string_view bytes) const {
  std::filesystem::path p = std::filesystem::path(folder) / relative;
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

bool SampleGame::WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  return WriteFile(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
