// The debugger output: one-line traces that a developer follows while the game runs and that
// the player never sees.
#pragma once

#include <string_view>

namespace platform {

class IDebugger {
 public:
  virtual ~IDebugger() = default;
  virtual void Output(std::u16string_view text) = 0;
};

IDebugger& GetDebugger();
// Installs a debugger backend (nullptr puts the real one back). The caller keeps ownership.
void SetDebugger(IDebugger* debugger);

}  // namespace platform
