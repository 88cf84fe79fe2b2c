// Finding and loading the optional developer monitor library, and the main window's command
// entry it is given. The library is looked for next to the executable, then on the loader's
// own path; never in the game folder, whose files arrive with a game.
#pragma once

#include <string>
#include <vector>

#include "platform/devmonitor/monitor_api.h"

namespace platform {

inline constexpr const char* kMonitorLibraryName = "libDebugMonitor.so";
// The most bytes one developer command may carry.
inline constexpr uint32_t kMaxMonitorCommandSize = 65536;

class MonitorLibrary {
 public:
  MonitorLibrary() = default;
  ~MonitorLibrary() { Close(); }
  MonitorLibrary(const MonitorLibrary&) = delete;
  MonitorLibrary& operator=(const MonitorLibrary&) = delete;

  // Tries each directory in turn (one that is the game folder is passed over), then, when
  // useLoaderPath is set, the bare name through the loader's search. False when none loads;
  // error then says why the last attempt failed (empty when no file was there at all).
  bool Open(const std::vector<std::string>& directories, const std::string& gameFolder, bool useLoaderPath,
            std::string& error);
  bool IsOpen() const { return handle_ != nullptr; }
  // The export of that name, or null.
  void* Symbol(const char* name) const;
  void Close();

 private:
  void* handle_ = nullptr;
};

// The directory of the running executable ("" when it cannot be told).
std::string ExecutableDirectory();

// The main window's command entry: queues each accepted record as a copy-data message.
gvxx_main_window* MonitorCommandEntry();

}  // namespace platform
