// The test monitor library's state, shared by the library and the tests that load it: every
// record it was sent, every placement, the last report and clipboard text, and a way to send
// developer commands back to the main window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devmonitor/monitor_api.h"

struct TestMonitorRecord {
  int window = 0;
  uint32_t number = 0;
  std::vector<uint8_t> data;
  std::u16string text;  // the text a list-view or layer record points at, copied when sent
};

struct TestMonitorPlacement {
  int window = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  int resize = 0;
};

struct TestMonitorState {
  bool makeWindow[GVXX_MONITOR_WINDOW_COUNT] = {false, true, true, true, true, true};
  bool visible[GVXX_MONITOR_WINDOW_COUNT] = {};
  intptr_t answer = 1;
  std::vector<TestMonitorRecord> records;
  std::vector<TestMonitorPlacement> placements;
  std::vector<uint8_t> report;
  std::string clipboard;
  uint32_t clipboardBytes = 0;
  gvxx_main_window* main = nullptr;
  int created = 0, destroyed = 0;

  void Reset() { *this = TestMonitorState{}; }
};

extern "C" {
TestMonitorState* TestMonitorGetState();
// Hands a developer command to the main window the library was made for; the entry's answer.
int TestMonitorPost(uint32_t number, const void* data, uint32_t size);
}
