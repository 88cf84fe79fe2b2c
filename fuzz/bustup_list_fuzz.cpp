// Reads fuzzed bytes as bu.lst: any text gives some list, and every name read is the text of a
// string token of the input.
#include <cstdint>
#include <cstdlib>

#include "settings/bustup_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  BustupList list;
  ParseBustupList(data, size, list);
  std::size_t names = 0;
  for (const auto& entry : list.entries) {
    for (const auto& group : entry) names += group.size();
  }
  // Each name costs at least its two quotes, each group and entry at least a brace.
  if (names > size || list.entries.size() > size) std::abort();
  return 0;
}
