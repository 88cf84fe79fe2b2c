// Decoding of the developer monitor's records. The texts are UTF-16 with a terminator; a text
// without one inside the record is refused rather than read past the record's end.
#include "app/debug_commands.h"

#include "app/main_window.h"
#include "core/gvxx_core.h"
#include "platform/dialogs/dialogs.h"

namespace {

// The UTF-16 text that starts at byte offset begin and ends at its terminator before end.
bool ReadText(const std::vector<uint8_t>& data, std::size_t begin, std::size_t end, std::u16string& out) {
  out.clear();
  if (end > data.size()) return false;
  for (std::size_t i = begin; i + 1 < end; i += 2) {
    char16_t c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (c == 0) return true;
    out.push_back(c);
  }
  return false;
}

}  // namespace

DebugCommandHandlers& GetDebugCommandHandlers() {
  static DebugCommandHandlers handlers;
  return handlers;
}

bool IsDebugMonitorLoaded() {
  auto loaded = GetDebugCommandHandlers().monitorLoaded;
  return loaded && loaded();
}

void DockDebugMonitorWindows() {
  if (IsDebugMonitorLoaded() && GetDebugCommandHandlers().dockWindows) GetDebugCommandHandlers().dockWindows();
}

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
