// What the core's tests share: a game folder made in a temporary directory (gvxx.cfg, gvxx.dat),
// the headless display and the manual clock, recorded message boxes, and a main window of the
// game size on which the core is initialised.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/gvxx_core_basic.h"
#include "diagnostics/log_file.h"
#include "platform/clock/manual/manual_clock.h"
#include "platform/dialogs/recording/recording_dialogs.h"
#include "platform/display/headless/headless_display.h"
#include "platform/events/events.h"
#include "settings/configuration.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"
#include "support/headless_game_window.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"

class CoreTest : public ::testing::Test {
 protected:
  static constexpr const char* kBaseConfig =
      "[main window]\r\nwidth=800\r\nheight=600\r\n"
      "[log]\r\nname=gvxx.log\r\nlevel=debug\r\n";

  void SetUp() override {
    ResetPlayFlags();
    CSystemParameter& p = GetSystemParameter();
    p.coreMode = 0;
    p.title = u"GVXX";
    p.cursorHideMs = 0;
    p.startupOptions = 0;
    p.frameChanged = 0;
    p.voicePlaying = 0;
    p.voiceAdvanceMode = 0;
    p.autoExMode = 0;
    p.ctrlSkip = 0;
    p.objectManager = nullptr;
    p.gameWidth = 800;
    p.gameHeight = 600;
    p.script.Unload();
    GetLog().Close();
    GetLog().Open(u"gvxx.log");
    GetLog().SetLevel(kLogDebug);
  }

  void TearDown() override {
    if (core) {
      core->Release();
      core.reset();
    }
    GetSystemParameter().objectManager = nullptr;
    GetSystemParameter().script.Unload();
    window.Close();
    GetConfiguration().Clear();
    GetLog().Close();
    ResetPlayFlags();
  }

  void WriteConfig(const std::string& extra = {}) {
    GetConfiguration().Clear();
    ASSERT_TRUE(GetConfiguration().LoadFromBytes(std::string(kBaseConfig) + extra));
  }

  // A script that stands at "boot" and runs one harmless command per frame in a loop.
  static void WriteLoopScript() {
    testing_support::ScriptBuilder b;
    b.Label(u"boot");
    b.Command(42);
    b.ToOffset(4, u"boot");
    b.Write();
  }

  void OpenWindow(int width = 800, int height = 600) {
    ASSERT_TRUE(window.Open(u"GVXX", width, height));
    // As the main window does: the cursor reaches the game while the window has the focus.
    GetSystemParameter().cursorToGame = [](int& x, int& y) {
      GamePoint p;
      if (!GetGameWindow().IsActive() || !GetGameWindow().CursorToGame(p)) return false;
      x = p.x;
      y = p.y;
      return true;
    };
  }

  // A game with the given extra settings and a looping script, and an initialised core.
  void StartCore(const std::string& extraConfig = {}) {
    WriteConfig(extraConfig);
    WriteLoopScript();
    OpenWindow();
    core = std::make_unique<CGVXXCoreBasic>();
    ASSERT_TRUE(core->Init());
  }

  std::u16string LogText() const {
    auto bytes = dir.ReadFile("gvxx.log");
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return text;
  }
  bool Logged(const std::u16string& line) const { return LogText().find(line) != std::u16string::npos; }

  // The close requests waiting in the queue, with their parameters.
  std::vector<int> PendingCloses() {
    std::vector<int> out;
    platform::Event e;
    while (headless.events.Get(e))
      if (e.message == platform::Message::kClose) out.push_back(e.param);
    return out;
  }

  testing_support::TempDir dir;
  platform::ScopedHeadless headless;
  platform::ScopedRecordingDialogs dialogs;
  platform::ScopedManualClock clock{100000};
  testing_support::HeadlessGameWindow window;
  std::unique_ptr<CGVXXCoreBasic> core;
};
