// Builds gvxx.ini: four NUL-terminated UTF-16LE strings, four bytes, two little-endian 16-bit
// values. The defaults make a valid file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct StartupFileBuilder {
  std::u16string appId = u"GVXX";
  std::u16string title = u"GVXX";
  std::u16string givenName = u"名前";
  std::u16string familyName = u"苗字";
  int8_t backlogScrollStep = 1;
  uint8_t screenMode = 0;
  uint8_t mouseGestures = 1;
  uint8_t reserved = 0;
  uint16_t cursorHideMs = 2000;
  uint16_t startupOptions = 0;

  std::vector<uint8_t> Bytes() const;
  bool WriteTo(const std::string& path) const;
};

}  // namespace testing_support
