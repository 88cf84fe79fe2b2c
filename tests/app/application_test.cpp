// Start-up and the main loop: the start-up message boxes and exit status, the second copy,
// the log's name and level, the frame count and the draining of messages before frames.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/application.h"
#include "app_fixture.h"
#include "platform/events/virtual_keys.h"
#include "platform/text/text.h"
#include "settings/configuration.h"
#include "support/config_builder.h"
#include "support/startup_file_builder.h"
#include "support/temp_dir.h"

namespace {

using platform::Event;
using platform::Message;

// Runs the real WinMain on the headless display, with game files written to a temporary directory.
// A test that needs the main loop calls WriteGame first, since start-up ends with a box when
// either file is missing. MainLoopOptions then drives the run: maxPasses bounds it, and beforePass
// gets the pass number before the pass does its work, which is where tests queue input, adjust the
// core and take readings. Results are read from the display, the recorded boxes and the log after
// WinMain returns.
class ApplicationTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The base fixture marks the window class as registered already; start-up has to begin from
    // the unregistered state.
    GetMainWindow().className.clear();
    GetMainWindow().registered = false;
  }
  // An empty logName leaves the log section out. A failed ASSERT here returns from this helper
  // only, not from the calling test.
  void WriteGame(std::u16string logName = u"gvxx.log", std::u16string level = u"debug") {
    ASSERT_TRUE(testing_support::StartupFileBuilder{}.WriteTo(dir.Path() + "/gvxx.ini"));
    testing_support::ConfigBuilder cfg;
    cfg.Section(u"default font")
        .Key(u"size", u"24")
        .Key(u"width", u"22")
        .Key(u"height", u"26")
        .Key(u"line length", u"30")
        .Key(u"eudcfontface", u"gaiji.ttf");
    cfg.Section(u"main window").Key(u"width", u"640").Key(u"height", u"480");
    if (!logName.empty()) cfg.Section(u"log").Key(u"name", logName).Key(u"level", level);
    ASSERT_TRUE(cfg.WriteTo(dir.Path() + "/gvxx.cfg"));
  }
  // Gives the texts in the order shown and checks what start-up boxes have in common. The quit
  // question has other buttons, so its test reads the boxes directly.
  std::vector<std::u16string> BoxTexts() {
    std::vector<std::u16string> t;
    for (const auto& b : dialogs.dialogs.boxes) {
      EXPECT_EQ(b.caption, u"GVXX起動エラー");
      EXPECT_EQ(b.owner, nullptr);
      EXPECT_EQ(b.buttons, platform::BoxButtons::Ok);
      EXPECT_EQ(b.icon, platform::BoxIcon::None);
      t.push_back(b.text);
    }
    return t;
  }
  testing_support::TempDir dir;
};

TEST_F(ApplicationTest, MissingStartupFileShowsItsBoxAndFails) {
  EXPECT_EQ(WinMain(), kStartupFailed);
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"起動設定ファイルの読み込みに失敗しました。"});
  // No title was ever set, so start-up ended before a window was made.
  EXPECT_TRUE(headless.display.titles.empty());
}

TEST_F(ApplicationTest, MissingSettingsFileShowsItsBoxAndFails) {
  // With only the start-up file present, the first check passes and the second one fails.
  ASSERT_TRUE(testing_support::StartupFileBuilder{}.WriteTo(dir.Path() + "/gvxx.ini"));
  EXPECT_EQ(WinMain(), kStartupFailed);
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"コンフィギュレーションファイルの読み込みに失敗しました。"});
}

TEST_F(ApplicationTest, UnmakeableInstanceNameShowsItsBoxAndFails) {
  WriteGame();
  instance.instance.failCreate = true;
  EXPECT_EQ(WinMain(), kStartupFailed);
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"mutexの作成に失敗しました。"});
  // The instance name is taken before the log is opened, so a failure there leaves no log file.
  EXPECT_FALSE(dir.Exists("gvxx.log"));
}

TEST_F(ApplicationTest, SecondCopyRaisesTheFirstAndEndsSilently) {
  WriteGame();
  // This object plays the copy already running. It must hold the same name that WinMain asks for,
  // or the two would not meet.
  platform::InProcessSingleInstance first;
  int raised = 0;
  first.SetRaiseHandler([&] { ++raised; });
  ASSERT_EQ(first.Acquire(u"GVXX"), 0);

  EXPECT_EQ(WinMain(), 0);
  // The holder takes the waiting raise request when it polls.
  first.Poll();
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
  EXPECT_TRUE(headless.display.titles.empty());
  EXPECT_FALSE(dir.Exists("gvxx.log"));  // neither gvxx.cfg nor the log were touched
  EXPECT_EQ(GetConfiguration().FindSection(u"log"), nullptr);
}

TEST_F(ApplicationTest, ARaiseRequestReachesTheRunningWindow) {
  WriteGame();
  // Here WinMain is the first copy and this object the late one, so Acquire answers 1 instead of
  // 0.
  platform::InProcessSingleInstance second;
  int raisedBefore = -1, raisedAfter = -1;
  MainLoopOptions options;
  options.maxPasses = 20;
  options.beforePass = [&](int pass) {
    if (pass == 5) {
      raisedBefore = headless.display.raised;
      EXPECT_EQ(second.Acquire(u"GVXX"), 1);
    }
    // Two passes after the request give the loop time to serve it. The comparison is with the
    // count from pass 5, so raises made during start-up do not matter.
    if (pass == 7) raisedAfter = headless.display.raised;
  };
  EXPECT_EQ(WinMain(kShowNormal, &options), 0);
  EXPECT_EQ(raisedAfter, raisedBefore + 1);
}

TEST_F(ApplicationTest, LogNameMustBeAPlainFileName) {
  std::filesystem::create_directory(dir.Path() + "/sub");
  // The names try a parent directory, a subdirectory with either separator, a bare parent and a
  // drive prefix.
  for (const char16_t* name : {u"../outside.log", u"sub/in.log", u"sub\\in.log", u"..", u"C:x.log"}) {
    WriteGame(name);
    MainLoopOptions once{1, {}};
    // A refused name costs only the log: the game still starts and ends with 0.
    EXPECT_EQ(WinMain(kShowNormal, &once), 0);
    EXPECT_FALSE(GetLog().IsOpen()) << platform::text::ToUtf8(name);
    GetLog().Close();
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.Path()).parent_path() / "outside.log"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() + "/sub"));

  // A plain name in the same setup does open the log, which ties the refusals above to the names.
  WriteGame(u"gvxx.log", u"Warning");
  MainLoopOptions once{1, {}};
  EXPECT_EQ(WinMain(kShowNormal, &once), 0);
  EXPECT_TRUE(dir.Exists("gvxx.log"));
  EXPECT_EQ(GetLog().GetLevel(), kLogWarning);
}

// A name must match whole, so "warn" is not taken for "Warning"; unknown, empty and null texts
// give 0.
TEST(LogLevelFromText, NamesComparedWithoutCase) {
  EXPECT_EQ(LogLevelFromText(u"DEBUG"), 2);
  EXPECT_EQ(LogLevelFromText(u"debug"), 2);
  EXPECT_EQ(LogLevelFromText(u"Warning"), 1);
  EXPECT_EQ(LogLevelFromText(u"warn"), 0);
  EXPECT_EQ(LogLevelFromText(u""), 0);
  EXPECT_EQ(LogLevelFromText(nullptr), 0);
}

TEST_F(ApplicationTest, MessagesDrainBeforeFramesAndTheFrameRateIsReportedEverySecond) {
  WriteGame();
  MainLoopOptions options;
  // Passes run from 0 to 1005, so the last one is the pass that makes the second report.
  options.maxPasses = 1006;
  options.beforePass = [&](int pass) {
    if (pass == 0) {
      for (int i = 0; i < 5; ++i) headless.events.Script(Event::Mouse(Message::kMouseMove, i, i));
      GetGVXXCore()->SetShowFps(true);
    }
    // No frame runs while a message waits: the first one is pass 5.
    EXPECT_EQ(headless.display.presentCount, pass <= 5 ? 0u : 1u) << pass;
  };
  EXPECT_EQ(WinMain(kShowNormal, &options), 0);
  // Passes 0-4 handle the messages; the first frame (pass 5) reports at once, then 1000 frames
  // of 1 ms each make the next report on pass 1005.
  std::vector<std::u16string> expect{u"GVXX 体験版", u"GVXX 体験版[0fps]", u"GVXX 体験版[1000fps]"};
  EXPECT_EQ(headless.display.titles, expect);
  ASSERT_EQ(headless.display.presentCount, 1u);
  EXPECT_EQ(headless.display.frames[0].width, 640);
}

// Between frames the loop sleeps until the core's next piece of work, but never past the next
// frame-rate report, which still counts the frames of the second before it.
TEST_F(ApplicationTest, TheLoopSleepsUntilTheCoreIsDueAndTheFrameRateCountsTheFramesRun) {
  WriteGame();
  std::vector<uint32_t> frameTimes;
  MainLoopOptions options;
  options.maxPasses = 12;
  options.beforePass = [&](int pass) {
    // The core is made inside WinMain, so its delay can be set no earlier than pass 0.
    auto* core = dynamic_cast<CBlankCore*>(GetGVXXCore());
    ASSERT_NE(core, nullptr);
    if (pass == 0) {
      core->nextFrameDelay = 300;
      core->SetShowFps(true);
    }
    frameTimes.push_back(clock.clock.Milliseconds());
  };
  EXPECT_EQ(WinMain(kShowNormal, &options), 0);
  // The manual clock does not start at zero, so times are compared as offsets from the first pass.
  const uint32_t t0 = frameTimes.front();
  std::vector<uint32_t> offsets;
  for (uint32_t t : frameTimes) offsets.push_back(t - t0);
  // After the frame at 900 the core is due at 1200, but the report is due at 1000 and wakes the
  // loop first. A frame runs there too, so the next one is due at 1300. The twelfth pass at 2900
  // falls short of a report at 3000, which leaves three reports in the titles.
  const std::vector<uint32_t> expect{0, 300, 600, 900, 1000, 1300, 1600, 1900, 2000, 2300, 2600, 2900};
  EXPECT_EQ(offsets, expect);
  const std::vector<std::u16string> titles{u"GVXX 体験版", u"GVXX 体験版[0fps]", u"GVXX 体験版[4fps]",
                                           u"GVXX 体験版[4fps]"};
  EXPECT_EQ(headless.display.titles, titles);
}

// On the real clock a message posted from another thread ends a sleep of ten seconds at once:
// the pass after the message's starts straight away, with its frame.
TEST_F(ApplicationTest, AnInputEventWakesTheSleepingLoopAtOnce) {
  WriteGame();
  // Puts the real clock back, since the manual one passes through a sleep without waiting.
  platform::SetClock(nullptr);
  using Clock = std::chrono::steady_clock;
  Clock::time_point posted{}, woke{};
  std::thread input;
  MainLoopOptions options;
  options.maxPasses = 3;
  bool handled = false;
  options.beforePass = [&](int pass) {
    auto* core = dynamic_cast<CBlankCore*>(GetGVXXCore());
    ASSERT_NE(core, nullptr);
    core->nextFrameDelay = 10000;
    if (pass == 0) {
      // The first frame runs in this pass; the loop then sleeps.
      input = std::thread([&] {
        // Gives the first frame time to finish, so that the loop is asleep when the message
        // arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Taken before the post, so the measured time includes the whole wake-up.
        posted = Clock::now();
        headless.events.Post(Event::Mouse(Message::kMouseMove, 10, 10));
      });
    }
    // Read before the pass takes the message. Pass 1 handles it, and pass 2 is the one whose start
    // is timed.
    if (pass == 1) handled = headless.events.Pending() == 1;
    if (pass == 2) woke = Clock::now();
  };
  const auto start = Clock::now();
  EXPECT_EQ(WinMain(kShowNormal, &options), 0);
  // The join comes before posted is read here, which keeps the two threads from touching it
  // together; destroying a joinable thread would also end the process.
  if (input.joinable()) input.join();
  EXPECT_TRUE(handled) << "the pass after the first frame takes the message";
  ASSERT_NE(posted, Clock::time_point{});
  ASSERT_NE(woke, Clock::time_point{});
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(woke - posted).count(), 500);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(woke - start).count(), 900)
      << "woken before the first frame-rate report";
}

TEST_F(ApplicationTest, TheQuitQuestionAnsweredYesEndsTheLoop) {
  WriteGame();
  dialogs.dialogs.answers.push_back(platform::BoxAnswer::Yes);
  MainLoopOptions options;
  // A backstop: a loop that missed the quit message would stop here and fail the pass count.
  options.maxPasses = 100;
  int passes = 0;
  options.beforePass = [&](int pass) {
    // Escape leads to the core's quit question, the queued Yes destroys the window, and the quit
    // message that follows ends the loop on the next pass.
    if (pass == 0) headless.events.Script(Event::Key(Message::kKeyDown, platform::vk::kEscape));
    ++passes;
  };
  EXPECT_EQ(WinMain(kShowNormal, &options), 0);
  EXPECT_EQ(passes, 2);  // the key, then the quit message
  EXPECT_FALSE(GetMainWindow().HasWindow());
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"終了しますか？");
}

// Each run is a child process of its own: the signals are taken for the whole process.
TEST_F(ApplicationTest, ATerminationSignalClosesAndPutsTheDisplayModeBackASecondEndsAtOnce) {
  testing_support::StartupFileBuilder ini;
  ini.screenMode = 0;
  WriteGame();
  // Must follow WriteGame, whose own gvxx.ini it replaces.
  ASSERT_TRUE(ini.WriteTo(dir.Path() + "/gvxx.ini"));
  for (int signals : {1, 2}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Called in the child only, so the test process keeps its own signal handling.
      EndOnTerminationSignals();
      GetSystemParameter().fullScreen = 1;  // full screen with the display mode changed
      bool changed = false;
      MainLoopOptions options;
      options.maxPasses = 100000;
      int passes = 0;
      options.beforePass = [&](int pass) {
        passes = pass;
        // The signals go out once the loop is well under way, and the display mode is read before
        // them to prove that there is something to put back.
        if (pass != 10) return;
        changed = headless.display.modeChanged;
        for (int i = 0; i < signals; ++i) {
          // beforePass holds the loop here, so the first close request is still queued when SIGINT
          // follows SIGTERM.
          kill(getpid(), i == 0 ? SIGTERM : SIGINT);
          // The watcher posts the close request; the second signal finds it not yet handled.
          for (int wait = 0; wait < 1000 && headless.events.Pending() == 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The second signal should end the process during this wait. If it does not, the child
        // leaves with 0 or 3 and the parent's check fails.
        if (signals == 2) std::this_thread::sleep_for(std::chrono::seconds(5));
      };
      int code = WinMain(kShowNormal, &options);
      // Fewer than 100 passes means the loop closed soon after pass 10 and did not run out its
      // limit.
      bool ok = code == 0 && changed && passes < 100 && !headless.display.modeChanged;
      // _exit skips the fixture's clean-up, which belongs to the parent and would remove the
      // directory it shares. The status carries the verdict, as failures recorded in the child do
      // not reach the parent.
      _exit(ok ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A process killed by the raw signal would fail here: the second signal must end in a normal
    // exit with status 130, which is 128 plus 2.
    ASSERT_TRUE(WIFEXITED(status));
    if (signals == 1)
      EXPECT_EQ(WEXITSTATUS(status), 0) << "closed without a question, the display mode put back";
    else
      EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT) << "the second signal ends the process at once";
  }
}

}  // namespace
