// The sample story's choice played through the window's input on the headless display: the
// choice window opens after the demo's messages, the mouse or the arrows and a confirm key decide
// it, and a right click hides the choice with the windows until the next click shows them.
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

constexpr int kModeSelect = 3;

class ChoiceInput : public ::testing::Test {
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
  // Ten inputs read the prologue's three messages and the demo's two up to the choice.
  void ReadToTheChoice(std::map<int, std::function<void()>>& at) {
    at[5] = [&] { MoveTo(400, 540); };
    for (int i = 0; i < 10; ++i) at[50 + 40 * i] = [&] { Click(); };
  }
};

TEST_F(ChoiceInput, TheMouseDecidesAndARightClickHidesTheChoiceFirst) {
  std::map<int, std::function<void()>> at;
  ReadToTheChoice(at);
  int modeAtChoice = -1, modeAfterShow = -1;
  uint32_t flagsHidden = 0;
  uint32_t itemPixel = 0;
  std::u16string labelAtChoice, reached;
  at[450] = [&] {
    modeAtChoice = Mode();
    labelAtChoice = Label();
    // The second item (400 x 40 at (200, 246)) is shown over the scene: its border's light blue.
    if (!headless.display.frames.empty()) itemPixel = headless.display.frames.back().At(200, 246);
    Click(platform::Message::kRButtonDown);
  };
  at[451] = [&] { Click(platform::Message::kRButtonUp); };
  at[455] = [&] {
    flagsHidden = Flags();
    MoveTo(400, 266);
  };
  at[460] = [&] { Click(); };  // shows the windows and the choice again
  at[465] = [&] { modeAfterShow = Mode(); };
  at[470] = [&] { Click(); };
  at[499] = [&] { reached = Label(); };
  Run(500, at);
  EXPECT_EQ(modeAtChoice, kModeSelect);
  EXPECT_EQ(labelAtChoice, u"demo");
  // Blended at full opacity, which may lose a step of each channel.
  const int expected[3] = {0xF0, 0xB0, 0x90};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(static_cast<int>((itemPixel >> (8 * c)) & 0xFF), expected[c], 3) << c;
  EXPECT_TRUE(flagsHidden & kPlayWindowsHidden);
  EXPECT_EQ(modeAfterShow, kModeSelect) << "the first click only shows the choice again";
  EXPECT_EQ(reached, u"left");
  EXPECT_FALSE(Flags() & kPlayWindowsHidden);
}

TEST_F(ChoiceInput, ArrowsPutTheCursorOnAChoiceAndReturnDecidesIt) {
  std::map<int, std::function<void()>> at;
  ReadToTheChoice(at);
  int firstX = 0, firstY = 0, secondY = 0, wrappedY = 0, backY = 0;
  std::u16string reached;
  at[450] = [&] { Key(platform::vk::kDown); };  // nothing hovered: the first choice
  // The window system reports the warped cursor as a move, as it does for a real one.
  for (int p : {452, 462, 472, 482}) at[p] = [&] { MoveTo(headless.display.cursorX, headless.display.cursorY); };
  at[460] = [&] {
    firstX = headless.display.cursorX;
    firstY = headless.display.cursorY;
    Key(platform::vk::kUp);  // from the first, up wraps to the last
  };
  at[470] = [&] {
    wrappedY = headless.display.cursorY;
    Key(platform::vk::kDown);  // from the last, down wraps to the first
  };
  at[480] = [&] {
    backY = headless.display.cursorY;
    Key(platform::vk::kDown);
  };
  at[490] = [&] {
    secondY = headless.display.cursorY;
    Key(platform::vk::kReturn);
  };
  at[499] = [&] { reached = Label(); };
  Run(500, at);
  EXPECT_EQ(firstX, 400);
  EXPECT_EQ(firstY, 214);
  EXPECT_EQ(wrappedY, 266);
  EXPECT_EQ(backY, 214);
  EXPECT_EQ(secondY, 266);
  EXPECT_EQ(reached, u"left");
  EXPECT_NE(Mode(), kModeSelect);
}

}  // namespace
