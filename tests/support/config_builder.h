// Builds gvxx.cfg text as the game's tools write it: code page 932 with CR LF line ends.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

class ConfigBuilder {
 public:
  // "[name]"
  ConfigBuilder& Section(std::u16string_view name);
  // "key = value"
  ConfigBuilder& Key(std::u16string_view key, std::u16string_view value);
  // A line as written (comments, malformed lines).
  ConfigBuilder& Line(std::u16string_view text);
  // Bytes added as they are, with no line end.
  ConfigBuilder& Raw(std::string_view bytes);

  const std::string& Bytes() const { return bytes_; }
  // Writes the file (a native path); false when it cannot be written.
  bool WriteTo(const std::string& path) const;

 private:
  std::string bytes_;
};

}  // namespace testing_support
