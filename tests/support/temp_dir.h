// A temporary folder that a test works in; it is made the current directory for the life of
// the object (the engine opens its files relative to it) and removed afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class TempDir {
 public:
  // chdirInto: make it the current directory until destruction.
  explicit TempDir(bool chdirInto = true);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Writes a file (relative names are inside the folder); folders on the way are created.
  void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  void WriteFile(const std::string& relative, std::string_view bytes) const;
  std::vector<uint8_t> ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

 private:
  std::string path_;
  std::string previous_;
  bool chdir_;
};

// Little-endian byte builders for fixtures.
void PutU16(std::vector<uint8_t>& out, uint16_t v);
void PutU32(std::vector<uint8_t>& out, uint32_t v);
void PutU16String(std::vector<uint8_t>& out, std::u16string_view s, bool terminate = true);

}  // namespace testing_support
