// The debugger output on this system: the standard error stream, in UTF-8.
#include <cstdio>
#include <string>

#include "platform/debugger/debugger.h"
#include "platform/text/text.h"

namespace platform {
namespace {

class StderrDebugger final : public IDebugger {
 public:
  void Output(std::u16string_view text) override {
    const std::string bytes = text::ToUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
  }
};

IDebugger* g_installed = nullptr;

}  // namespace

IDebugger& GetDebugger() {
  static StderrDebugger real;
  return g_installed ? *g_installed : real;
}

void SetDebugger(IDebugger* debugger) { g_installed = debugger; }

}  // namespace platform
