// dlopen-based loading of the developer monitor library.
#include "platform/devmonitor/monitor_library.h"

#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>

#include "platform/events/events.h"

namespace platform {
namespace {

// Loads the library through Open, which compares resolved folder paths to keep the game folder
// out, and then serves its exports through Symbol until Close. In the other direction PostCommand,
// reached through g_entry, turns the library's commands into queued events. A path that cannot be
// resolved is compared as it was given.
std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (!realpath(path.c_str(), buffer)) return path;
  return buffer;
}

int PostCommand(gvxx_main_window*, uint32_t number, const void* data, uint32_t size) {
  if (size > kMaxMonitorCommandSize || (size != 0 && data == nullptr)) return 0;
  Event e = Event::Of(Message::kCopyData);
  e.copyNumber = number;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The event needs its own copy because the caller's pointer is good only during this call, and
  // the event is handled later.
  if (size != 0) e.copyData.assign(bytes, bytes + size);
  GetEvents().Post(std::move(e));
  return 1;
}

gvxx_main_window g_entry{&PostCommand};

}  // namespace

std::string ExecutableDirectory() {
  char buffer[PATH_MAX];
  // readlink adds no terminator, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  // "/opt/app/run" gives "/opt/app".
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

gvxx_main_window* MonitorCommandEntry() { return &g_entry; }

bool MonitorLibrary::Open(const std::vector<std::string>& directories, const std::string& gameFolder,
                          bool useLoaderPath, std::string& error) {
  // Releases an earlier library first, so handle_ is null on every failing return.
  Close();
  error.clear();
  const std::string game = gameFolder.empty() ? std::string() : RealPath(gameFolder);
  for (const std::string& dir : directories) {
    // Both sides are resolved, so a symbolic link or a relative spelling of the game folder is
    // recognised too.
    if (dir.empty() || (!game.empty() && RealPath(dir) == game)) continue;
    std::string path = dir + "/" + kMonitorLibraryName;
    // An absent file is skipped without touching error; only a file that exists but does not load
    // sets it.
    if (access(path.c_str(), F_OK) != 0) continue;
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_) return true;
    const char* why = dlerror();
    error = why ? why : path;
  }
  if (!useLoaderPath) return false;
  // Only names the loader finds without a slash: its cache, LD_LIBRARY_PATH and the run path.
  void* found = dlopen(kMonitorLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!found) {
    const char* why = dlerror();
    // A library that is simply not there is no error worth a line.
    if (why && !std::strstr(why, "No such file")) error = why;
    return false;
  }
  // A search path that names the current directory could still reach the game folder.
  link_map* map = nullptr;
  if (!game.empty() && dlinfo(found, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) {
    std::string where = RealPath(map->l_name);
    std::size_t slash = where.rfind('/');
    if (slash != std::string::npos && where.substr(0, slash) == game) {
      // handle_ has not been set yet, so this local handle must be closed here.
      dlclose(found);
      error = "refused in the game folder: " + where;
      return false;
    }
  }
  handle_ = found;
  return true;
}

void* MonitorLibrary::Symbol(const char* name) const {
  return handle_ ? dlsym(handle_, name) : nullptr;
}

void MonitorLibrary::Close() {
  if (handle_) dlclose(handle_);
  // Clearing the handle lets Close run again, as the destructor does after an explicit call.
  handle_ = nullptr;
}

}  // namespace platform
