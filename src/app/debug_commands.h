// The developer monitor's copy-data records: each payload is checked against its length before
// it is read, then handed to the command's work. Nothing runs unless the monitor is loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The number of a copy-data record.
enum DebugCommand : uint32_t {
  kDebugJumpLabel = 1,
  kDebugFeedMonitor = 2,
  kDebugSetValue = 3,
  kDebugReportLoadErrors = 4,
  kDebugUnlockAll = 5,
  kDebugShowFps = 6,
  kDebugBackspace = 7,
  kDebugCheckLineLengths = 8,
  kDebugCheckResources = 9,
};

// The developer library is present and its monitor made.
bool IsDebugMonitorLoaded();
// F11: the monitor's windows docked beside the main window.
void DockDebugMonitorWindows();
// One record; false when its payload is too short for its command or unknown.
bool ExecuteDebugCommand(uint32_t number, const std::vector<uint8_t>& data);

// The work of the commands that reach beyond the shell; the developer monitor fills them.
struct DebugCommandHandlers {
  void (*jumpToLabel)(const std::u16string& label) = nullptr;
  void (*setValue)(const std::u16string& value, const std::u16string& name) = nullptr;
  void (*unlockAll)() = nullptr;
  void (*checkLineLengths)() = nullptr;
  void (*checkResources)() = nullptr;
  bool (*monitorLoaded)() = nullptr;
  void (*dockWindows)() = nullptr;
};
DebugCommandHandlers& GetDebugCommandHandlers();
// Points the handlers at the developer monitor, the script machine and the system parameters.
void InstallDebugMonitorHandlers();
