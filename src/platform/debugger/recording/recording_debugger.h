// A debugger output that keeps every text for the tests.
#pragma once

#include <string>
#include <vector>

#include "platform/debugger/debugger.h"

namespace platform {

class RecordingDebugger final : public IDebugger {
 public:
  void Output(std::u16string_view text) override { lines.emplace_back(text); }
  std::vector<std::u16string> lines;
};

// Installs a recording debugger for the life of the object.
class ScopedRecordingDebugger {
 public:
  ScopedRecordingDebugger() { SetDebugger(&debugger); }
  ~ScopedRecordingDebugger() { SetDebugger(nullptr); }
  ScopedRecordingDebugger(const ScopedRecordingDebugger&) = delete;
  ScopedRecordingDebugger& operator=(const ScopedRecordingDebugger&) = delete;
  RecordingDebugger debugger;
};

}  // namespace platform
