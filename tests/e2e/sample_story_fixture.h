// The sample story on the headless display, driven through the window's input: the game folder,
// the process-wide state a new process starts with, and helpers that script the player's input.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "diagnostics/log_file.h"
#include "platform/clock/manual/manual_clock.h"
#include "platform/dialogs/recording/recording_dialogs.h"
#include "platform/display/headless/headless_display.h"
#include "platform/events/virtual_keys.h"
#include "platform/instance/inprocess/inprocess_instance.h"
#include "platform/text/text.h"
#include "process_state.h"
#include "settings/system_parameter.h"
#include "support/temp_dir.h"
#include "tools/samplegame/sample_game.h"

namespace e2e {

constexpr int kModeClickWait = 1, kModeMessage = 2, kModeTitle = 6;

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
    ASSERT_TRUE(AddCardChoice(game));
    ASSERT_TRUE(AddDataScreen(game));
    ASSERT_TRUE(AddConfigScreen(game));
    ASSERT_TRUE(AddBackLogScreen(game));
    ASSERT_TRUE(AddStatusScreen(game));
    ASSERT_TRUE(AddTitle(game));
    ASSERT_TRUE(AddStandingPictures(game));
    ASSERT_TRUE(AddDressScreens(game));
    ASSERT_TRUE(AddMuseum(game));
    ASSERT_TRUE(game.config.WriteTo(dir.Path() + "/gvxx.cfg"));
    ResetProcessState();
  }
  void TearDown() override { ResetProcessState(); }

  // The game opens on its title: the story's first update opens it (pass 2, after the paint and
  // the activation), the cursor goes onto the start item, a click ends the fade in and, once
  // the title has found the item under the cursor, a second click starts the prologue.
  static constexpr int kTitlePasses = 5;
  void PassTheTitle(std::map<int, std::function<void()>>& at) {
    const SampleTitleItem& start = SampleTitleItems().front();
    at[3] = [this, &start] { MoveTo(start.x + kSampleTitleItemWidth / 2, start.y + kSampleTitleItemHeight / 2); };
    at[4] = [this] { Click(); };
    at[6] = [this] {
      titleSeen = Mode() == kModeTitle;
      Click();
    };
  }

  // Runs the game for `passes` loop passes after the title; `at[pass]` runs before that pass,
  // counted from the prologue's first command as if the game had started there.
  void Run(int passes, std::map<int, std::function<void()>> storyAt) {
    std::map<int, std::function<void()>> at;
    PassTheTitle(at);
    for (auto& [pass, step] : storyAt) {
      std::function<void()>& slot = at[pass + kTitlePasses];
      // A story step on a pass the title also uses runs after the title's own step.
      if (!slot) {
        slot = std::move(step);
        continue;
      }
      slot = [title = std::move(slot), story = std::move(step)] {
        title();
        story();
      };
    }
    RunFromStart(passes + kTitlePasses, at);
    EXPECT_TRUE(titleSeen) << "the game opened on its title";
    for (const auto& box : dialogs.dialogs.boxes) ADD_FAILURE() << platform::text::ToUtf8(box.text);
  }

  // The passes the story's boot takes before it opens the title: the opening movie's command
  // (its file is absent unless a test adds the movies, so it is skipped at once).
  static constexpr int kBootPasses = 1;

  // Runs the game for `passes` loop passes from its start; `at[pass]` runs before that pass,
  // counted as if the title opened on the second pass (the boot's own passes come first).
  void RunFromStart(int passes, std::map<int, std::function<void()>> at) {
    std::map<int, std::function<void()>> shifted;
    for (auto& [pass, step] : at) shifted[pass == 0 ? 0 : pass + kBootPasses] = std::move(step);
    RunRaw(passes + kBootPasses, std::move(shifted));
  }

  // Runs the game for `passes` loop passes; `at[pass]` runs before that very pass.
  void RunRaw(int passes, std::map<int, std::function<void()>> at) {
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
      if (everyPass) everyPass(pass);
    };
    EXPECT_EQ(WinMain(kShowNormal, &options), 0);
  }

  // The steps run one after another, each once its condition holds and five passes after the
  // step before it, in `passes` passes after the title.
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  void RunSteps(int passes, const std::vector<Step>& steps) {
    std::map<int, std::function<void()>> at;
    std::size_t next = 0;
    int allowed = 0;
    for (int pass = 0; pass < passes; ++pass)
      at[pass] = [&, pass] {
        if (next < steps.size() && pass >= allowed && steps[next].ready()) {
          steps[next++].act();
          allowed = pass + 5;
        }
      };
    Run(passes, at);
    EXPECT_EQ(next, steps.size()) << "the story did not reach every step";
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
  bool titleSeen = false;
  // Runs before every pass, after that pass's own step.
  std::function<void(int pass)> everyPass;
};

}  // namespace e2e
