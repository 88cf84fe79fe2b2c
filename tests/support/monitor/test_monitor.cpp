// A developer monitor library for the tests: windows that record what they are sent.
#include "test_monitor.h"

#include <cstring>

namespace {

// The callbacks get a pointer to ops and cast it back to Window to find the index. This works only
// while ops is the first member.
struct Window {
  gvxx_monitor_window ops;
  int index;
};

TestMonitorState g_state;
Window g_windows[GVXX_MONITOR_WINDOW_COUNT];

// Copies up to the terminating zero; a null pointer gives an empty string.
std::u16string Copy(const uint16_t* text) {
  std::u16string out;
  for (; text && *text; ++text) out.push_back(static_cast<char16_t>(*text));
  return out;
}

// Keeps its own copy of the bytes, since the sender's buffer need not outlive the call, and
// returns whatever answer the test has set in the state.
intptr_t Receive(gvxx_monitor_window* self, gvxx_main_window*, uint32_t number, const void* data, uint32_t size) {
  const int index = reinterpret_cast<Window*>(self)->index;
  TestMonitorRecord r;
  r.window = index;
  r.number = number;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (size) r.data.assign(bytes, bytes + size);
  // The text is followed only when the window, the number and the exact size all match the item
  // type; other records keep their raw bytes alone.
  if (index == 1 && (number == 1 || number == 2) && size == sizeof(gvxx_list_item))
    r.text = Copy(static_cast<const gvxx_list_item*>(data)->text);
  if (index == 2 && number == 1 && size == sizeof(gvxx_layer_item))
    r.text = Copy(static_cast<const gvxx_layer_item*>(data)->name);
  g_state.records.push_back(std::move(r));
  return g_state.answer;
}

int IsVisible(gvxx_monitor_window* self) { return g_state.visible[reinterpret_cast<Window*>(self)->index]; }

void Place(gvxx_monitor_window* self, int32_t x, int32_t y, int32_t w, int32_t h, int resize) {
  const int index = reinterpret_cast<Window*>(self)->index;
  g_state.placements.push_back({index, x, y, w, h, resize});
  g_state.visible[index] = true;
}

}  // namespace

extern "C" {

// Default visibility keeps the symbol exported even if the library is built with hidden symbols.
__attribute__((visibility("default"))) TestMonitorState* TestMonitorGetState() { return &g_state; }

// Returns 0 as long as CreateMonitors has not supplied a main window.
__attribute__((visibility("default"))) int TestMonitorPost(uint32_t number, const void* data, uint32_t size) {
  return g_state.main ? g_state.main->post_command(g_state.main, number, data, size) : 0;
}

__attribute__((visibility("default"))) void CreateMonitors(gvxx_main_window* main, gvxx_monitor_window** windows) {
  ++g_state.created;
  g_state.main = main;
  for (int i = 0; i < GVXX_MONITOR_WINDOW_COUNT; ++i) {
    g_windows[i] = Window{{&Receive, &IsVisible, &Place}, i};
    // A window switched off in makeWindow is handed over as null; by default that is window 0.
    windows[i] = g_state.makeWindow[i] ? &g_windows[i].ops : nullptr;
  }
}

// The windows are static, so there is nothing to free: only the caller's table is cleared, and the
// records stay readable.
__attribute__((visibility("default"))) void DestroyMonitors(gvxx_monitor_window** windows) {
  ++g_state.destroyed;
  for (int i = 0; i < GVXX_MONITOR_WINDOW_COUNT; ++i) windows[i] = nullptr;
}

#ifndef TEST_MONITOR_WITHOUT_REPORTS
__attribute__((visibility("default"))) void DebugReport(gvxx_monitor_window**, const void* report) {
  const auto* bytes = static_cast<const uint8_t*>(report);
  uint32_t size = 0;
  // The report's first four bytes hold its whole length, themselves included, because the copy
  // starts at the same address.
  std::memcpy(&size, bytes, 4);
  g_state.report.assign(bytes, bytes + size);
}

__attribute__((visibility("default"))) void OutputClipboard(const char* text, uint32_t bytes) {
  g_state.clipboardBytes = bytes;
  // The byte count includes the terminating zero: "ab" comes with 3 and is kept as two characters.
  // A count of 0 gives an empty string.
  g_state.clipboard.assign(text, bytes ? bytes - 1 : 0);
}
#endif

__attribute__((visibility("default"))) void OutputBMP32to24() {}
}
