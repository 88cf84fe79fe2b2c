// The engine from WinMain to its exit on the headless display: a game folder with gvxx.ini and
// gvxx.cfg, a fixed number of loop passes on the manual clock, then the log, the title with the
// frame count and the presented frame; and the sample game the run command starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "app/application.h"
#include "app/main_window.h"
#include "core/gvxx_core.h"
#include "diagnostics/log_file.h"
#include "platform/clock/manual/manual_clock.h"
#include "platform/dialogs/recording/recording_dialogs.h"
#include "platform/display/headless/headless_display.h"
#include "platform/instance/inprocess/inprocess_instance.h"
#include "resources/resource_manager.h"
#include "platform/events/virtual_keys.h"
#include "process_state.h"
#include "settings/system_parameter.h"
#include "support/config_builder.h"
#include "support/script_builder.h"
#include "support/startup_file_builder.h"
#include "support/temp_dir.h"
#include "tools/samplegame/sample_game.h"

namespace {

std::vector<std::u16string> LogLines(const std::vector<uint8_t>& bytes) {
  std::vector<std::u16string> lines;
  if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) return lines;
  std::u16string line;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    char16_t c = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    if (c == u'\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != u'\r') {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

class EngineRun : public ::testing::Test {
 protected:
  void SetUp() override { e2e::ResetProcessState(); }
  void TearDown() override { e2e::ResetProcessState(); }
  platform::ScopedHeadless headless;
  platform::ScopedInProcessInstance instance;
  platform::ScopedRecordingDialogs dialogs;
  platform::ScopedManualClock clock{50000};
};

TEST_F(EngineRun, StartsCountsFramesPresentsAndLogs) {
  testing_support::TempDir dir;
  testing_support::StartupFileBuilder ini;
  ini.title = u"テスト";
  ini.screenMode = 1;
  ASSERT_TRUE(ini.WriteTo(dir.Path() + "/gvxx.ini"));
  testing_support::ConfigBuilder cfg;
  cfg.Section(u"default font")
      .Key(u"size", u"20")
      .Key(u"width", u"22")
      .Key(u"height", u"26")
      .Key(u"line length", u"30")
      .Key(u"eudcfontface", u"gaiji.ttf");
  cfg.Section(u"log").Key(u"name", u"gvxx.log").Key(u"level", u"debug");
  cfg.Section(u"main window").Key(u"width", u"640").Key(u"height", u"480");
  ASSERT_TRUE(cfg.WriteTo(dir.Path() + "/gvxx.cfg"));
  testing_support::ScriptBuilder script;
  script.Label(u"boot");
  script.Command(42);
  script.ToOffset(4, u"boot");
  script.Write(dir.Path() + "/gvxx.dat");
  GetSystemParameter().fullScreen = 0;

  MainLoopOptions options;
  options.maxPasses = 2005;
  options.beforePass = [&](int pass) {
    if (pass == 0) {
      GetGVXXCore()->SetShowFps(true);
      // What the window system sends when the window first shows.
      headless.events.Script(platform::Event::Of(platform::Message::kPaint));
    }
  };
  EXPECT_EQ(WinMain(kShowNormal, &options), 0);
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());

  std::vector<std::u16string> lines = LogLines(dir.ReadFile("gvxx.log"));
  ASSERT_GE(lines.size(), 3u);
  // The manual clock's local time is 2026-12-18 09:30:15.250.
  EXPECT_EQ(lines[0], u"09:30:15.250 ===== [2026年12月18日] =====");
  EXPECT_EQ(lines[1], u"09:30:15.250 output log level : debug");
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"09:30:15.250 CenteringWindow( 640, 300 ) - ( 640, 480 )"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"09:30:15.250 CGVXXCoreBasic::Init > end"), lines.end());

  std::vector<std::u16string> expectTitles{u"テスト 体験版", u"テスト 体験版[0fps]", u"テスト 体験版[1000fps]",
                                           u"テスト 体験版[1000fps]"};
  EXPECT_EQ(headless.display.titles, expectTitles);

  ASSERT_EQ(headless.display.presentCount, 1u);
  const auto& frame = headless.display.frames[0];
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 480);
  EXPECT_EQ(frame.dst, (platform::Rect{0, 0, 640, 480}));
  EXPECT_EQ(frame.At(0, 0), 0u);
  EXPECT_EQ(frame.At(639, 479), 0u);
  EXPECT_FALSE(GetMainWindow().HasWindow());
}

TEST_F(EngineRun, SampleGameRunsAndClosesOnTheQuitQuestion) {
  testing_support::TempDir dir;
  SampleGame game;
  game.folder = dir.Path();
  ASSERT_TRUE(AddStartupAndSettings(game));
  ASSERT_TRUE(AddStory(game));
  ASSERT_TRUE(AddTitle(game));
  ASSERT_TRUE(AddStandingPictures(game));  // the prologue's
  ASSERT_TRUE(game.config.WriteTo(dir.Path() + "/gvxx.cfg"));
  ResetResourceManagerForTesting();
  GetSystemParameter().fullScreen = 0;

  dialogs.dialogs.answers = {platform::BoxAnswer::No, platform::BoxAnswer::Yes};
  MainLoopOptions options;
  options.maxPasses = 500;
  int lastPass = -1;
  options.beforePass = [&](int pass) {
    lastPass = pass;
    if (pass == 0) headless.events.Script(platform::Event::Of(platform::Message::kPaint));
    if (pass == 10 || pass == 20) headless.events.Script(platform::Event::Key(platform::Message::kKeyDown, platform::vk::kEscape));
  };
  EXPECT_EQ(WinMain(kShowNormal, &options), 0);
  // The second question was answered yes at pass 20; the close request it posts, then the quit
  // message, end the loop.
  EXPECT_EQ(lastPass, 22);
  // The story opened the title; the two questions are the only boxes.
  EXPECT_EQ(GetSystemParameter().coreMode, 6) << "the title mode";
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"終了しますか？");
  EXPECT_EQ(dialogs.dialogs.boxes[1].text, u"終了しますか？");
  ASSERT_FALSE(headless.display.titles.empty());
  EXPECT_EQ(headless.display.titles[0], u"GVXX サンプル 体験版");
  // The first paint, then whatever the story's first commands present.
  ASSERT_GE(headless.display.presentCount, 1u);
  for (const auto& frame : headless.display.frames) EXPECT_EQ(frame.width, 800);
  EXPECT_TRUE(dir.Exists("gvxx.log"));
}

}  // namespace
