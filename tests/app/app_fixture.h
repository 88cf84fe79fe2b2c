// What the shell's tests share: the headless display, scripted events and keys, an in-process
// single instance, recorded message boxes, the manual clock, and a core that records its calls.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/main_window.h"
#include "blank_core.h"
#include "settings/system_parameter.h"
#include "app/window_proc.h"
#include "core/gvxx_core.h"
#include "settings/play_flags.h"
#include "diagnostics/log_file.h"
#include "platform/clock/manual/manual_clock.h"
#include "platform/dialogs/recording/recording_dialogs.h"
#include "platform/display/headless/headless_display.h"
#include "platform/instance/inprocess/inprocess_instance.h"

struct CoreCalls {
  std::vector<int> keys;
  std::vector<std::pair<int, int>> moves;
  int presents = 0, updates = 0, quits = 0, releases = 0, deleted = 0, monitorReports = 0, feeds = 0;
  std::vector<int> fps;
};

class RecordingCore final : public IGVXXCore {
 public:
  explicit RecordingCore(std::shared_ptr<CoreCalls> calls) : calls_(std::move(calls)) {}
  ~RecordingCore() override { ++calls_->deleted; }
  bool Init() override { return initResult; }
  void Release() override { ++calls_->releases; }
  void Update() override { ++calls_->updates; }
  void Present(UDIB*) override { ++calls_->presents; }
  void PushButton(int key) override { calls_->keys.push_back(key); }
  void OnMouseMove(int dx, int dy) override { calls_->moves.push_back({dx, dy}); }
  void ConfirmQuit() override { ++calls_->quits; }
  void EndReplay() override {}
  void ShowDebugMonitor() override { ++calls_->monitorReports; }
  void FeedMonitorMessages() override { ++calls_->feeds; }
  void SetFps(int v) override {
    calls_->fps.push_back(v);
    IGVXXCore::SetFps(v);
  }
  bool SaveCommon() override { return true; }
  bool LoadCommon() override { return true; }
  bool SaveSlot(int) override { return true; }
  bool LoadSlot(int) override { return true; }
  bool initResult = true;

 private:
  std::shared_ptr<CoreCalls> calls_;
};

// A main window of the given game size on the headless display, with a recording core.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shell is tested with a core that needs no game files.
    SetGVXXCoreFactory([] { return new CBlankCore; });
    ResetPlayFlags();
    CSystemParameter& p = GetSystemParameter();
    p.fullScreen = 0;
    p.coreMode = 0;
    p.screenMode = 0;
    p.title = u"GVXX";
    p.mouseGestures = 1;
    CMainWindow& mw = GetMainWindow();
    mw.screenMode = kScreenModeDesktop;
    mw.className = u"GVXX";
    mw.registered = true;
  }
  void TearDown() override {
    SetGVXXCoreFactory(nullptr);
    GetMainWindow().Destroy();
    if (IGVXXCore* core = GetGVXXCore()) {
      SetGVXXCore(nullptr);
      delete core;
    }
    GetLog().Close();
  }
  // Opens the window in window mode with a recording core attached.
  void OpenWindow(int width = 800, int height = 600) {
    ASSERT_TRUE(GetMainWindow().Create(u"GVXX 体験版", width, height, kShowNormal));
    SetGVXXCore(new RecordingCore(calls));
    EnterWindowMode(kShowNormal);
  }
  void Send(const platform::Event& e) { MainWindowProc(e); }
  // Runs what waits in the queue through the procedure (not the quit message).
  void DrainQueue() {
    platform::Event e;
    while (headless.events.Get(e))
      if (e.message != platform::Message::kQuit) MainWindowProc(e);
  }

  platform::ScopedHeadless headless;
  platform::ScopedInProcessInstance instance;
  platform::ScopedRecordingDialogs dialogs;
  platform::ScopedManualClock clock{100000};
  std::shared_ptr<CoreCalls> calls = std::make_shared<CoreCalls>();
};
