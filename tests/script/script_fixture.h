// A test fixture for the script machine: a temporary game folder with an open log, recorded
// message boxes, and helpers that assemble a script into gvxx.dat and load it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "diagnostics/log_file.h"
#include "platform/clock/manual/manual_clock.h"
#include "platform/dialogs/recording/recording_dialogs.h"
#include "script/script.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetLog().Open(u"gvxx.log");
    GetLog().SetLevel(kLogDebug);
  }
  void TearDown() override { GetLog().Close(); }

  // Everything written to the log so far.
  std::u16string Log() const {
    auto bytes = dir.ReadFile("gvxx.log");
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return text;
  }
  bool Logged(const std::u16string& part) const { return Log().find(part) != std::u16string::npos; }

  bool Load(const testing_support::ScriptBuilder& b, bool inverted = false) {
    b.Write("gvxx.dat", inverted);
    return script.Init();
  }
  bool LoadBytes(const std::vector<uint8_t>& bytes) {
    dir.WriteFile("gvxx.dat", bytes);
    return script.Init();
  }
  int Fetch() { return script.Fetch(&operands); }

  testing_support::TempDir dir;
  platform::ScopedManualClock clock;
  platform::ScopedRecordingDialogs boxes;
  CScript script;
  const uint8_t* operands = nullptr;
};
