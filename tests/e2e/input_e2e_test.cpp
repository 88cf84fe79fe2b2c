// The sample story played through the window's input on the headless display: clicks and the
// confirm keys read on, Ctrl skips read text, Shift starts auto mode, the right button hides and
// shows the windows, the wheel reads on, the arrows move the cursor, and the skip and auto
// buttons on the message window switch their modes.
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
#include "settings/system_parameter.h"
#include "platform/text/text.h"
#include "support/temp_dir.h"
#include "tools/samplegame/sample_game.h"

namespace {

constexpr int kModeClickWait = 1, kModeMessage = 2;

class StoryInput : public ::testing::Test {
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

TEST_F(StoryInput, ClicksAndConfirmKeysReadOnToTheChoice) {
  // Each input completes the typing or ends the click wait; ten of them read the prologue's
  // three messages and the demo's two.
  std::map<int, std::function<void()>> at;
  std::vector<int> modes;
  at[5] = [&] { MoveTo(400, 540); };
  const int inputs[] = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0};
  for (int i = 0; i < 10; ++i) {
    at[50 + 40 * i] = [&, i] {
      modes.push_back(Mode());
      switch (inputs[i]) {
        case 0: Click(); break;
        case 1: Key(platform::vk::kReturn); break;
        default: Key(platform::vk::kSpace); break;
      }
    };
  }
  std::u16string reached;
  at[499] = [&] { reached = Label(); };
  Run(500, at);
  EXPECT_EQ(modes.front(), kModeMessage) << "the first message is typing";
  EXPECT_EQ(reached, u"demo");
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

TEST_F(StoryInput, RightButtonHidesAndShowsTheWindowsAndPageDownReadsOn) {
  std::map<int, std::function<void()>> at;
  uint32_t afterHide = 0, afterShow = 0;
  int modeBeforeWheel = -1, modeAfterWheel = -1;
  at[5] = [&] { MoveTo(400, 300); };
  at[20] = [&] { Click(); };  // completes the first message
  at[40] = [&] {
    ASSERT_EQ(Mode(), kModeClickWait);
    Click(platform::Message::kRButtonDown);
  };
  at[41] = [&] { Click(platform::Message::kRButtonUp); };
  at[60] = [&] {
    afterHide = Flags();
    Click(platform::Message::kRButtonDown);
  };
  at[61] = [&] { Click(platform::Message::kRButtonUp); };
  at[80] = [&] {
    afterShow = Flags();
    Wheel(120);  // page up: the backlog would open; no screen exists yet, nothing changes
  };
  at[100] = [&] {
    modeBeforeWheel = Mode();
    Wheel(-120);
  };
  at[120] = [&] { modeAfterWheel = Mode(); };
  Run(121, at);
  EXPECT_TRUE(afterHide & kPlayWindowsHidden);
  EXPECT_FALSE(afterShow & kPlayWindowsHidden);
  EXPECT_EQ(modeBeforeWheel, kModeClickWait);
  EXPECT_NE(modeAfterWheel, kModeClickWait) << "the wheel ended the click wait";
}

TEST_F(StoryInput, ShiftStartsAutoAndCtrlSkipsReadText) {
  std::map<int, std::function<void()>> at;
  bool autoOn = false, skipping = false, stillSkipping = true;
  std::u16string reached;
  at[5] = [&] {
    MoveTo(400, 300);
    GetSystemParameter().skipUnread = 1;  // the text is new in this run
  };
  at[20] = [&] { Click(); };  // the first message complete: a click wait
  at[30] = [&] { Key(platform::vk::kShift); };
  at[31] = [&] { autoOn = (Flags() & kPlayAuto) != 0; };
  at[40] = [&] { Key(platform::vk::kTab); };  // cancel stops auto
  at[60] = [&] {
    headless.keys.held.insert(platform::vk::kControl);
    Key(platform::vk::kControl);
  };
  at[61] = [&] { skipping = (Flags() & kPlaySkip) != 0; };
  // The key repeats while it is held.
  for (int p = 62; p < 200; p += 2) at[p] = [&] { Key(platform::vk::kControl); };
  at[200] = [&] {
    reached = Label();
    headless.keys.held.clear();
  };
  at[210] = [&] { stillSkipping = (Flags() & kPlaySkip) != 0; };
  Run(211, at);
  EXPECT_TRUE(autoOn);
  EXPECT_TRUE(skipping);
  EXPECT_EQ(reached, u"demo");
  EXPECT_FALSE(stillSkipping) << "released, Ctrl's skip ends";
}

TEST_F(StoryInput, SkipAndAutoButtonsOnTheMessageWindow) {
  const SampleButton& skip = SampleButtons()[0];
  const SampleButton& autoButton = SampleButtons()[1];
  std::map<int, std::function<void()>> at;
  bool skipOn = false, autoOn = false;
  at[5] = [&] {
    MoveTo(400, 300);
    GetSystemParameter().skipUnread = 1;
  };
  at[20] = [&] { Click(); };
  uint32_t normal = 0, hovered = 0;
  auto shown = [&] {
    const auto& frames = headless.display.frames;
    return frames.empty() ? 0u : frames.back().At(autoButton.x + 10, autoButton.y + 10);
  };
  at[39] = [&] { normal = shown(); };
  at[40] = [&] { MoveTo(autoButton.x + 10, autoButton.y + 10); };
  at[49] = [&] { hovered = shown(); };
  at[50] = [&] { Click(); };
  at[51] = [&] {
    autoOn = (Flags() & kPlayAuto) != 0;
    Key(platform::vk::kTab);  // cancel: auto stops
  };
  at[70] = [&] { Click(); };
  at[100] = [&] { MoveTo(skip.x + 10, skip.y + 10); };
  at[110] = [&] { Click(); };
  at[111] = [&] { skipOn = (Flags() & kPlaySkip) != 0; };
  Run(112, at);
  EXPECT_NE(normal, 0u) << "the button is drawn on the window";
  EXPECT_NE(hovered, normal) << "and shows its hover frame under the cursor";
  EXPECT_TRUE(autoOn);
  EXPECT_TRUE(skipOn);
}

TEST_F(StoryInput, ArrowsMoveTheCursorByEightPixelsInsideTheGame) {
  std::map<int, std::function<void()>> at;
  at[5] = [&] { MoveTo(3, 597); };
  at[10] = [&] { Key(platform::vk::kLeft); };
  at[12] = [&] { Key(platform::vk::kDown); };
  at[14] = [&] { Key(platform::vk::kUp); };
  at[16] = [&] { Key(platform::vk::kRight); };
  Run(18, at);
  EXPECT_EQ(headless.display.cursorX, 8);
  EXPECT_EQ(headless.display.cursorY, 591);
}

}  // namespace
