// gvxx.cfg fixtures: UTF-16 text converted to code page 932, CR LF after every line.
#include "support/config_builder.h"

#include <fstream>

#include "platform/text/text.h"

namespace testing_support {

// Gathers configuration text in one byte string and writes it out in a single call. Section and
// Key only format their text and pass it to Line, which converts it and ends the line; Raw skips
// both steps.
ConfigBuilder& ConfigBuilder::Section(std::u16string_view name) {
  return Line(u"[" + std::u16string(name) + u"]");
}

ConfigBuilder& ConfigBuilder::Key(std::u16string_view key, std::u16string_view value) {
  return Line(std::u16string(key) + u" = " + std::u16string(value));
}

ConfigBuilder& ConfigBuilder::Line(std::u16string_view text) {
  bytes_ += platform::text::ToCp932(text);
  bytes_ += "\r\n";
  return *this;
}

ConfigBuilder& ConfigBuilder::Raw(std::string_view bytes) {
  bytes_ += bytes;
  return *this;
}

bool ConfigBuilder::WriteTo(const std::string& path) const {
  // Binary mode keeps the CR LF pairs as they were built.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  return static_cast<bool>(f);
}

}  // namespace testing_support
