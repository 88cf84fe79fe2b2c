// gvxx.ini fixtures, field by field in file order.
#include "support/startup_file_builder.h"

#include <fstream>

#include "support/temp_dir.h"

namespace testing_support {

// Lays the members end to end, with only the NULs to end the strings, so a longer string shifts
// all that follows; the defaults give 40 bytes. WriteTo puts the same bytes into a file.
std::vector<uint8_t> StartupFileBuilder::Bytes() const {
  std::vector<uint8_t> out;
  PutU16String(out, appId);
  PutU16String(out, title);
  PutU16String(out, givenName);
  PutU16String(out, familyName);
  out.push_back(static_cast<uint8_t>(backlogScrollStep));
  out.push_back(screenMode);
  out.push_back(mouseGestures);
  out.push_back(reserved);
  PutU16(out, cursorHideMs);
  PutU16(out, startupOptions);
  return out;
}

// Replaces an existing file; a failed open or write gives false, not an exception.
bool StartupFileBuilder::WriteTo(const std::string& path) const {
  std::vector<uint8_t> bytes = Bytes();
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace testing_support
