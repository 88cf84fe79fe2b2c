// Small helpers of the resource tests: byte patches of built archives and a capture of the log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "diagnostics/log_file.h"
#include "platform/text/text.h"
#include "support/temp_dir.h"

namespace testing_support_util {

inline std::string Utf8(std::u16string_view s) { return platform::text::ToUtf8(s); }

inline uint32_t GetU32(const std::vector<uint8_t>& b, std::size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
inline void PatchU16(std::vector<uint8_t>& b, std::size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PatchU32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Opens the process-wide log at the debug level in the test's folder for the life of the object.
class LogCapture {
 public:
  explicit LogCapture(const testing_support::TempDir& dir) : dir_(dir) {
    GetLog().Close();
    GetLog().Open(u"capture.log");
    GetLog().SetLevel(kLogDebug);
  }
  ~LogCapture() {
    GetLog().Close();
    GetLog().SetLevel(kLogCritical);
  }
  // The log's text without its time stamps, one entry per line as written.
  std::u16string Text() const {
    auto bytes = dir_.ReadFile("capture.log");
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return text;
  }
  bool Has(std::u16string_view line) const { return Text().find(line) != std::u16string::npos; }
  std::size_t Count(std::u16string_view piece) const {
    std::u16string text = Text();
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::u16string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }

 private:
  const testing_support::TempDir& dir_;
};

}  // namespace testing_support_util
