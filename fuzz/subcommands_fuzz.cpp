// Sub-command texts come from the script file: reading any text, its number, its screen word and
// its log line must stay inside the text, whatever it holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/sub_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  for (bool scriptLog : {false, true}) {
    const SubCommand c = ParseSubCommand(text, scriptLog);
    volatile int32_t sink = SubCommandScreenId(c.word) + c.number + static_cast<int32_t>(c.key);
    (void)sink;
    if (c.kind == SubCommandKind::kLog) {
      const std::u16string line =
          ExpandSubCommandLog(c.rest, [](const std::u16string& name) { return name.size() % 2 ? name : std::u16string(); });
      if (line.size() > c.rest.size()) __builtin_trap();
    }
  }
  (void)ReadSubCommandNumber(text);
  return 0;
}
