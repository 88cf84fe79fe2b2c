// Start-up, main loop and shutdown of the engine process. The engine keeps the "C" locale
// for the whole run and converts code page 932 explicitly wherever text enters it.
#include "app/application.h"

#include <unistd.h>

#include <algorithm>

#include "app/main_window.h"
#include "settings/system_parameter.h"
#include "app/window_proc.h"
#include "app/debug_commands.h"
#include "core/debug_monitor.h"
#include "core/gvxx_core.h"
#include "diagnostics/log_file.h"
#include "platform/clock/clock.h"
#include "platform/dialogs/dialogs.h"
#include "platform/display/display.h"
#include "platform/events/events.h"
#include "platform/instance/single_instance.h"
#include "platform/signals/signals.h"
#include "platform/text/text.h"
#include "settings/configuration.h"

namespace {

constexpr std::size_t kFpsTitleChars = 255;  // the frame-rate title buffer of 256 characters
constexpr uint32_t kFpsReportMs = 1000;
// The pause after every frame; the core's timings are kept to this step.
constexpr uint32_t kShortestPauseMs = 1;

void StartupError(const char16_t* text) {
  platform::GetDialogs().MessageBox(nullptr, text, u"GVXX起動エラー", platform::BoxButtons::Ok,
                                    platform::BoxIcon::None);
}

void OpenLog(const std::u16string& baseDir) {
  const ConfigSection* section = GetConfiguration().FindSection(u"log");
  const char16_t* name = ConfigSection::GetString(section, u"name");
  if (!name || !IsPlainFileName(name)) return;
  CLogFile& log = GetLog();
  log.Open((baseDir + name).c_str());
  if (!log.IsOpen()) return;
  log.SetLevel(LogLevelFromText(ConfigSection::GetString(section, u"level")));
}

// The pause after a frame: at least the shortest one, then until the core's next piece of work
// or the next frame-rate report is due, whichever comes first; a message or a request from
// another copy ends it early.
void WaitForNextFrame(platform::IEvents& events, platform::IClock& clock, uint32_t lastReport) {
  uint32_t delay = kShortestPauseMs;
  if (IGVXXCore* core = GetGVXXCore()) {
    const uint32_t sinceReport = clock.Milliseconds() - lastReport;
    const uint32_t toReport = sinceReport >= kFpsReportMs ? 0 : kFpsReportMs - sinceReport;
    delay = std::max(kShortestPauseMs, std::min(core->NextFrameDelay(), toReport));
  }
  events.Wait(delay, platform::GetSingleInstance().WaitDescriptor());
}

}  // namespace

bool IsPlainFileName(const std::u16string& name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (char16_t c : name) {
    if (c == u'/' || c == u'\\' || c == u':') return false;
  }
  return true;
}

int LogLevelFromText(const char16_t* text) {
  if (!text) return kLogCritical;
  if (platform::text::EqualsNoCase(text, u"debug")) return kLogDebug;
  if (platform::text::EqualsNoCase(text, u"warning")) return kLogWarning;
  return kLogCritical;
}

void EndOnTerminationSignals() {
  platform::WatchTerminationSignals(
      [](int) {
        platform::Event close = platform::Event::Of(platform::Message::kClose);
        close.param = 1;  // not the player's request: no question
        platform::GetEvents().Post(close);
      },
      [](int sig) {
        platform::GetDisplay().RestoreDisplayMode();
        _exit(128 + sig);
      });
}

bool InitApplication() {
  const std::u16string baseDir;  // every file is relative to the current directory
  CSystemParameter& params = GetSystemParameter();

  if (!params.LoadStartupSettings(baseDir)) {
    StartupError(u"起動設定ファイルの読み込みに失敗しました。");
    return false;
  }

  CMainWindow& mw = GetMainWindow();
  int instance = mw.CheckSingleInstance(params.appId);
  if (instance < 0) {
    StartupError(u"mutexの作成に失敗しました。");
    return false;
  }
  if (instance > 0) return false;  // the running copy has been asked to come forward

  if (!params.LoadConfiguration()) {
    StartupError(u"コンフィギュレーションファイルの読み込みに失敗しました。");
    return false;
  }

  OpenLog(params.baseDir);

  if (!mw.RegisterClass()) {
    StartupError(u"ウィンドウクラスの登録に失敗しました。");
    return false;
  }
  return true;
}

int RunMainLoop(const MainLoopOptions& options) {
  platform::IEvents& events = platform::GetEvents();
  platform::IClock& clock = platform::GetClock();
  CMainWindow& mw = GetMainWindow();
  uint32_t lastReport = 0;
  int frames = 0;
  for (int pass = 0; options.maxPasses < 0 || pass < options.maxPasses; ++pass) {
    if (options.beforePass) options.beforePass(pass);
    platform::GetSingleInstance().Poll();

    if (events.Peek()) {
      platform::Event e;
      if (!events.Get(e)) continue;
      if (e.message == platform::Message::kQuit) return e.param;
      // Messages for a window that no longer exists are dropped, as the system does.
      if (mw.HasWindow()) MainWindowProc(e);
      continue;
    }

    IGVXXCore* core = GetGVXXCore();
    uint32_t now = clock.Milliseconds();
    if (now - lastReport >= kFpsReportMs) {
      if (core) {
        core->SetFps(frames);
        if (core->GetShowFps()) {
          std::u16string text = platform::text::Format(u"%s[%dfps]", mw.title.c_str(), frames);
          if (text.size() > kFpsTitleChars) text.resize(kFpsTitleChars);
          mw.SetWindowText(text);
        }
      }
      frames = 0;
      lastReport = now;
    }
    if (core) core->Update();
    WaitForNextFrame(events, clock, lastReport);
    ++frames;
  }
  return 0;
}

int WinMain(int showCommand, const MainLoopOptions* options) {
  if (!InitApplication()) return GetMainWindow().anotherCopyRuns ? 0 : kStartupFailed;

  if (!CreateMainWindow(showCommand)) {
    GetMainWindow().Destroy();
    platform::GetEvents().Clear();
    return kStartupFailed;
  }

  CreateDebugMonitor(GetMainWindow().NativeHandle());
  InstallDebugMonitorHandlers();

  MainLoopOptions unlimited;
  int code = RunMainLoop(options ? *options : unlimited);

  // A loop ended by its pass limit still shuts down as a closed window does.
  if (GetMainWindow().HasWindow()) GetMainWindow().Destroy();
  platform::GetEvents().Clear();
  DeleteDebugMonitor();
  return code;
}
