// The sample story on the headless display, driven through the window's input: the game folder,
// the process-wide state a new process starts with, and helpers that script the player's input.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "app/application.h"
#include "app/main_window.h"
#include "core/play_flags.h"
#include "diagnostics/log_file.h"
#include "platform/clock/manual/manual_clock.h"
#include "platform/dialogs/recording/recording_dialogs.h"
#include "platform/display/headless/headless_display.h"
#include "platform/events/virtual_keys.h"
#include "platform/instance/inprocess/inprocess_instance.h"
#include "platform/text/text.h"
#include "settings/system_parameter.h"
#include "support/temp_dir.h"
#include "tools/samplegame/sample_game.h"

namespace e2e {

constexpr int kModeClickWait = 1, kModeMessage = 2;

class SampleStoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SampleGame game;
    game.folder = dir.Path();
    ASSERT_TRUE(AddStartupAndSettings(game));
    ASSERT_TRUE(AddGraphicsArchives(game));
    ASSERT_TRUE(AddStory(game));
    ASSERT_TRUE(AddScenePictures(game));
    ASSERT_TRUE(AddWindows(game));
    ASSERT_TRUE(AddSystemButtons(game));
    ASSERT_TRUE(AddChoiceWindow(game));
    ASSERT_TRUE(AddBackLogScreen(game));
    ASSERT_TRUE(AddStatusScreen(game));
    ASSERT_TRUE(game.config.WriteTo(dir.Path() + "/gvxx.cfg"));
    CSystemParameter& sp = GetSystemParameter();
    sp.fullScreen = 0;
    // What a new process starts with; an earlier run in this one may have changed it.
    sp.coreMode = 0;
    sp.ctrlSkip = 0;
    sp.voicePlaying = 0;
    sp.autoExMode = 0;
    ResetPlayFlags();
  }
  void TearDown() override {
    GetLog().Close();
    GetSystemParameter().script.Unload();
    GetSystemParameter().fullScreen = 0;
    ResetPlayFlags();
  }

  // Runs the game for `passes` loop passes; `at[pass]` runs before that pass.
  void Run(int passes, std::map<int, std::function<void()>> at) {
    MainLoopOptions options;
    options.maxPasses = passes;
    options.beforePass = [&](int pass) {
      if (pass == 0) {
        // What the window system sends when the window first shows and takes the focus.
        headless.events.Script(platform::Event::Of(platform::Message::kPaint));
        platform::Event activate = platform::Event::Of(platform::Message::kActivate);
        activate.active = true;
        headless.events.Script(activate);
      }
      auto it = at.find(pass);
      if (it != at.end()) it->second();
    };
    EXPECT_EQ(WinMain(kShowNormal, &options), 0);
    // No title screen opens yet: the story's "title" says so in a box and plays its prologue.
    std::erase_if(dialogs.dialogs.boxes,
                  [](const auto& box) { return box.text == u"タイトル画面のロードに失敗しました。\n"; });
    for (const auto& box : dialogs.dialogs.boxes) ADD_FAILURE() << platform::text::ToUtf8(box.text);
  }

  void MoveTo(int x, int y) {
    headless.display.cursorX = x;
    headless.display.cursorY = y;
    headless.events.Script(platform::Event::Mouse(platform::Message::kMouseMove, x, y));
  }
  void Click(platform::Message m = platform::Message::kLButtonDown) {
    headless.events.Script(platform::Event::Mouse(m, headless.display.cursorX, headless.display.cursorY));
  }
  void Key(int vk) { headless.events.Script(platform::Event::Key(platform::Message::kKeyDown, vk)); }
  void Wheel(int delta) {
    platform::Event e = platform::Event::Mouse(platform::Message::kMouseWheel, 400, 300);
    e.wheelDelta = delta;
    headless.events.Script(e);
  }
  static int Mode() { return GetSystemParameter().coreMode; }
  static uint32_t Flags() { return GetPlayFlags().current; }
  static std::u16string Label() { return GetSystemParameter().script.GetLabelName(); }

  testing_support::TempDir dir;
  platform::ScopedHeadless headless;
  platform::ScopedInProcessInstance instance;
  platform::ScopedRecordingDialogs dialogs;
  platform::ScopedManualClock clock{50000};
};

}  // namespace e2e
