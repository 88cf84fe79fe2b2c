// The developer monitor: the optional developer library's windows beside the game, fed with
// the script's tables, the scene's layers and the frame, plus the two checks that write their
// findings to the log and the composition file cg_room.txt. Without the library nothing here
// exists (GetDebugMonitor stays null) and the game runs as without it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devmonitor/monitor_api.h"
#include "platform/devmonitor/monitor_library.h"

class UDIB;
class CScript;
class CGVXXObjectManagerBasic;

// Where the library is looked for: next to the executable, then on the loader's path. The
// game folder (the current directory) is never searched.
struct DebugMonitorSearch {
  std::vector<std::string> directories;
  bool useLoaderPath = true;
};
DebugMonitorSearch& GetDebugMonitorSearch();

// The main window's screen rectangle and form, for docking.
struct MonitorDockFrame {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t gameHeight = 0;
  bool fullScreen = false;
};

class UDebugMonitor {
 public:
  static constexpr int kVariableWindow = 1;
  static constexpr int kLayerWindow = 2;
  static constexpr int kScriptWindow = 3;
  static constexpr int kLogWindow = 4;
  static constexpr int kPreviewWindow = 5;

  // Loads the library, looks up its exports and lets it make its windows; owner is the main
  // window, the owner of the checks' boxes.
  explicit UDebugMonitor(void* owner);
  virtual ~UDebugMonitor();
  UDebugMonitor(const UDebugMonitor&) = delete;
  UDebugMonitor& operator=(const UDebugMonitor&) = delete;

  bool IsLoaded() const { return library.IsOpen(); }
  gvxx_monitor_window* Window(int i) const { return i >= 0 && i < GVXX_MONITOR_WINDOW_COUNT ? windows[i] : nullptr; }

  void SendScriptTables();
  void SendState();
  bool SendThumbnail(const uint32_t* pixels, int32_t width, int32_t height);
  void SendSoundNames(const char16_t* first, const char16_t* second);
  void SendReport(const UDIB& frame);
  void DockWindows(const MonitorDockFrame& frame);
  void CopyHistoryToClipboard(int count);
  void CheckResources();
  void CheckLineLengths();

 private:
  intptr_t Send(int window, uint32_t number, const void* data, uint32_t size);
  void SendText(int window, uint32_t number, const std::u16string& text);

  gvxx_output_bmp_fn outputBmp = nullptr;
  gvxx_debug_report_fn debugReport = nullptr;
  gvxx_output_clipboard_fn outputClipboard = nullptr;
  platform::MonitorLibrary library;
  gvxx_monitor_window* windows[GVXX_MONITOR_WINDOW_COUNT] = {};
  gvxx_destroy_monitors_fn destroyMonitors = nullptr;
  void* owner = nullptr;
};

// The process-wide holder; null while the library is absent.
UDebugMonitor*& GetDebugMonitor();
// Builds the monitor once, keeping it (and sending the script tables) only when the library
// was found; a library that is there but does not load costs one log line.
void CreateDebugMonitor(void* owner);
void DeleteDebugMonitor();

// One message in the clipboard's form: "[speaker:"voice", "voice"]\r\n\t" (the speaker part only
// with a speaker, the voices only with voices), the text, "\r\n"; appended to out.
void FormatHistoryEntry(const char16_t* speaker, const char16_t* message, const std::vector<std::u16string>& voices,
                        std::u16string& out);
// The current background composition as one line of cg_room.txt in the current directory.
void AppendCgRoomLine(const CGVXXObjectManagerBasic& layers);
// The line AppendCgRoomLine writes, without its line feed; empty when nothing is written.
std::u16string CgRoomLine(const CGVXXObjectManagerBasic& layers);
// Lines and last line's columns of one message for the line check.
void CountMessageLines(const char16_t* text, int lineLength, int& lines, int& columns);
