// Decoding of the developer monitor's records. The texts are UTF-16 with a terminator; a text
// without one inside the record is refused rather than read past the record's end.
#include "app/debug_commands.h"

#include <cstdlib>

#include "app/main_window.h"
#include "core/debug_monitor.h"
#include "core/gvxx_core.h"
#include "platform/text/text.h"
#include "settings/system_parameter.h"
#include "platform/dialogs/dialogs.h"

namespace {

// The UTF-16 text that starts at byte offset begin and ends at its terminator before end.
bool ReadText(const std::vector<uint8_t>& data, std::size_t begin, std::size_t end, std::u16string& out) {
  // Cleared first, so a refused record can leave behind only characters of its own, not what the
  // caller had in out.
  out.clear();
  if (end > data.size()) return false;
  // Both bytes of a unit must lie before end, so an odd last byte is ignored. The bytes 41 00 00
  // 00 give "A" and stop at the second unit; 41 00 alone runs out and is refused.
  for (std::size_t i = begin; i + 1 < end; i += 2) {
    char16_t c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (c == 0) return true;
    out.push_back(c);
  }
  return false;
}

// A signed integer with its base from its prefix; false when the text is not wholly one.
bool ParseNumber(const std::u16string& text, long& out) {
  std::string narrow = platform::text::ToUtf8(text);
  if (narrow.empty()) return false;
  char* end = nullptr;
  // Base 0 reads "0x10" as 16, "010" as 8 and "10" as 10.
  out = std::strtol(narrow.c_str(), &end, 0);
  // strtol stops at the first character it cannot use: "12" ends on the terminator and passes,
  // "12a" stops at the a and fails.
  return end && *end == 0;
}

void JumpToLabel(const std::u16string& label) {
  CSystemParameter& params = GetSystemParameter();
  // A negative result means the jump did not happen, and the current core mode is then left as it
  // was.
  if (params.GetScript().LabelJump(label.c_str()) >= 0) params.coreMode = 0;
}

// The name is tried as a script variable first and as a register number only if that finds
// nothing. Without a place, or with a value that is not a number, nothing is written.
void SetValue(const std::u16string& value, const std::u16string& name) {
  CScript& script = GetSystemParameter().GetScript();
  int32_t* place = script.ReferVariable(name.c_str());
  long number = 0;
  // The range is tested before the cast, because long can be wider than int.
  if (!place && ParseNumber(name, number) && number >= INT32_MIN && number <= INT32_MAX)
    place = script.ReferRegister(static_cast<int>(number));
  long v = 0;
  if (place && ParseNumber(value, v)) *place = static_cast<int32_t>(v);
}

}  // namespace

void InstallDebugMonitorHandlers() {
  DebugCommandHandlers& h = GetDebugCommandHandlers();
  h.jumpToLabel = &JumpToLabel;
  h.setValue = &SetValue;
  h.unlockAll = [] { GetSystemParameter().UnlockAll(); };
  // The lambdas capture nothing, so they fit plain function pointers, and they look the monitor up
  // on every call because it can be deleted while the handlers stay installed.
  h.checkLineLengths = [] {
    if (UDebugMonitor* m = GetDebugMonitor()) m->CheckLineLengths();
  };
  h.checkResources = [] {
    if (UDebugMonitor* m = GetDebugMonitor()) m->CheckResources();
  };
  h.monitorLoaded = [] { return GetDebugMonitor() != nullptr; };
  h.dockWindows = [] {
    UDebugMonitor* m = GetDebugMonitor();
    if (!m) return;
    CMainWindow& mw = GetMainWindow();
    const platform::Rect& r = mw.WindowRect();
    MonitorDockFrame f;
    // The monitor takes edges, not sizes: x 100 with width 640 gives left 100 and right 740.
    f.left = r.x;
    f.top = r.y;
    f.right = r.x + r.width;
    f.bottom = r.y + r.height;
    f.gameHeight = mw.gameHeight;
    f.fullScreen = GetSystemParameter().fullScreen != 0;
    m->DockWindows(f);
  };
}

DebugCommandHandlers& GetDebugCommandHandlers() {
  static DebugCommandHandlers handlers;
  return handlers;
}

// Before InstallDebugMonitorHandlers has run the pointer is null, which counts as not loaded.
bool IsDebugMonitorLoaded() {
  auto loaded = GetDebugCommandHandlers().monitorLoaded;
  return loaded && loaded();
}

void DockDebugMonitorWindows() {
  if (IsDebugMonitorLoaded() && GetDebugCommandHandlers().dockWindows) GetDebugCommandHandlers().dockWindows();
}

// The result tells whether the record was well formed and known, not whether anything happened: a
// missing handler or core still gives true.
bool ExecuteDebugCommand(uint32_t number, const std::vector<uint8_t>& data) {
  const DebugCommandHandlers& h = GetDebugCommandHandlers();
  IGVXXCore* core = GetGVXXCore();
  switch (number) {
    case kDebugJumpLabel: {
      std::u16string label;
      if (!ReadText(data, 0, data.size(), label)) return false;
      if (h.jumpToLabel) h.jumpToLabel(label);
      return true;
    }
    case kDebugFeedMonitor:
    case kDebugReportLoadErrors:
    case kDebugShowFps: {
      // Only the first byte counts, so one byte is enough and an empty record is refused before
      // data[0] is read.
      if (data.empty()) return false;
      bool on = data[0] != 0;
      if (core) {
        if (number == kDebugFeedMonitor) core->SetFeedMonitor(on);
        if (number == kDebugReportLoadErrors) core->SetReportLoadErrors(on);
        if (number == kDebugShowFps) core->SetShowFps(on);
      }
      return true;
    }
    case kDebugSetValue: {
      // The value at the start, the name at half the record's size.
      std::size_t half = data.size() / 2;
      std::u16string value, name;
      // The name has to start on a whole UTF-16 unit. A record of 16 bytes splits at 8, leaving
      // each text three characters and a terminator; one of 6 bytes would split at 3 and is
      // refused.
      if (half % 2 != 0) return false;
      if (!ReadText(data, 0, half, value) || !ReadText(data, half, data.size(), name)) return false;
      if (h.setValue) h.setValue(value, name);
      return true;
    }
    case kDebugUnlockAll:
      if (h.unlockAll) h.unlockAll();
      return true;
    case kDebugBackspace:
      if (core) core->PushButton(81);
      return true;
    case kDebugCheckLineLengths:
      if (h.checkLineLengths) h.checkLineLengths();
      return true;
    case kDebugCheckResources:
      if (h.checkResources) h.checkResources();
      return true;
    default:
      platform::GetDialogs().MessageBox(GetMainWindow().NativeHandle(), u"unknown debug message.", u"",
                                        platform::BoxButtons::Ok, platform::BoxIcon::None);
      return false;
  }
}
