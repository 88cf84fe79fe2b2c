// gvxx.cfg contents of any shape, then every typed reader over every stored value. Each run uses
// its own store, so nothing carries over between runs.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "settings/configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CConfiguration store;
  store.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& [name, section] : store.Sections()) {
    for (const auto& [key, value] : section->Values()) {
      const ConfigSection* s = section.get();
      int a, b, c, d;
      std::vector<int> ints;
      std::vector<std::u16string> strings;
      GetConfigInt(s, key);
      GetConfigUnsigned(s, key);
      GetConfigReal(s, key);
      GetConfigIntPair(s, key, a, b);
      GetConfigRect(s, key, a, b, c, d);
      GetConfigIntList(s, key, ints);
      GetConfigStringList(s, key, strings);
      GetConfigStringList(s, key, strings, 1, 3);
      // Names, keys and values arrive already cut to 255 bytes, hence at most 255 characters.
      if (name.size() > 255 || key.size() > 255 || value.size() > 255) __builtin_trap();
    }
  }
  return 0;
}
