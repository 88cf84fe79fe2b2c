// The log's file format, levels and the error box.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "diagnostics/log_file.h"
#include "platform/clock/manual/manual_clock.h"
#include "platform/dialogs/recording/recording_dialogs.h"
#include "platform/text/text.h"
#include "support/temp_dir.h"

namespace {

// Reads the file as UTF-16 with the low byte first. The byte-order mark is kept as the first
// character, so a test can check for it.
std::u16string ReadLog(const testing_support::TempDir& dir, const std::string& name) {
  auto bytes = dir.ReadFile(name);
  std::u16string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  return text;
}

}  // namespace

TEST(LogFile, WritesBomDateLineAndLevelLine) {
  testing_support::TempDir dir;
  // Holds the time still, so the stamps and the date can be compared as exact text.
  platform::ScopedManualClock clock;
  {
    // The log lives in an inner scope, so it is destroyed, and its file finished, before ReadLog
    // opens that file.
    CLogFile log;
    log.Open(u"gvxx.log");
    ASSERT_TRUE(log.IsOpen());
    // Setting the level writes a line of its own. A number without a name, such as 7, is written
    // as "unknown", and critical lines still pass.
    log.SetLevel(7);
    log.Print(kLogCritical, u"CScript::Init : %s\n", u"失敗");
  }
  EXPECT_EQ(ReadLog(dir, "gvxx.log"),
            u"\uFEFF09:30:15.250 ===== [2026年12月18日] =====\n"
            u"09:30:15.250 output log level : unknown\n"
            u"09:30:15.250 CScript::Init : 失敗\n");
}

TEST(LogFile, LevelsFilterAndErrorBoxAlwaysWrites) {
  testing_support::TempDir dir;
  platform::ScopedManualClock clock;
  platform::ScopedRecordingDialogs boxes;
  {
    CLogFile log;
    log.Open(u"a.log");
    log.SetLevel(kLogWarning);
    log.Print(kLogDebug, u"debug line\n");
    log.Print(kLogWarning, u"part one ");
    // PrintPlain adds no time stamp, so this text continues the line that Print began.
    log.PrintPlain(kLogWarning, u"continues\n");
    // Logged although the level is set to warnings. The same call also shows the formatted text in
    // a box.
    log.ErrorBox(nullptr, u"caption", u"box %d\n", 3);
  }
  std::u16string text = ReadLog(dir, "a.log");
  EXPECT_EQ(text.find(u"debug line"), std::u16string::npos);
  EXPECT_NE(text.find(u"09:30:15.250 part one continues\n"), std::u16string::npos);
  EXPECT_NE(text.find(u"09:30:15.250 box 3\n"), std::u16string::npos);
  ASSERT_EQ(boxes.dialogs.boxes.size(), 1u);
  EXPECT_EQ(boxes.dialogs.boxes[0].caption, u"caption");
  EXPECT_EQ(boxes.dialogs.boxes[0].icon, platform::BoxIcon::Information);
}

TEST(LogFile, ClosedLogStillShowsTheBox) {
  platform::ScopedRecordingDialogs boxes;
  CLogFile log;
  // A null name leaves the log closed without failing, and the box does not depend on an open
  // file.
  log.Open(nullptr);
  EXPECT_FALSE(log.IsOpen());
  log.ErrorBox(nullptr, u"c", u"t");
  EXPECT_EQ(boxes.dialogs.boxes.size(), 1u);
}

TEST(LogFile, DoesNotFollowASymbolicLink) {
  testing_support::TempDir dir;
  dir.WriteFile("target.txt", "keep");
  // The link has the log's name and points at a file with known content. Open must refuse it, or
  // that content would be changed.
  ASSERT_EQ(symlink("target.txt", "gvxx.log"), 0);
  CLogFile log;
  log.Open(u"gvxx.log");
  EXPECT_FALSE(log.IsOpen());
  auto bytes = dir.ReadFile("target.txt");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "keep");
}

// One call writes at most 1023 characters of formatted text, and calls from several threads must
// not lose each other's lines.
TEST(LogFile, CutsLongTextsAndKeepsThreadsApart) {
  testing_support::TempDir dir;
  {
    CLogFile log;
    log.Open(u"t.log");
    std::u16string longText(3000, u'x');
    log.Print(kLogCritical, u"%s", longText.c_str());
    // The long text has no line break, so one is added here; it also marks where the cut text
    // ends.
    log.PrintPlain(kLogCritical, u"\n");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      // t is captured by value because the loop changes it while the threads run. The log is
      // shared by reference, and the joins below keep it alive long enough.
      threads.emplace_back([&log, t] {
        for (int i = 0; i < 50; ++i) log.Print(kLogCritical, u"thread %d line %d\n", t, i);
      });
    }
    for (auto& th : threads) th.join();
  }
  std::u16string text = ReadLog(dir, "t.log");
  EXPECT_NE(text.find(std::u16string(1023, u'x') + u"\n"), std::u16string::npos);
  // Together with the check above this fixes the length: a run of 1023 is there and a run of 1024
  // is not.
  EXPECT_EQ(text.find(std::u16string(1024, u'x')), std::u16string::npos);
  std::size_t lines = 0;
  for (char16_t c : text) lines += c == u'\n';
  // Two lines come from the date line and the long text, as no level was set and so no level line
  // exists; the threads add 4 * 50 = 200.
  EXPECT_EQ(lines, 2u + 200u);
}

namespace {

// A box that, while it is open, has another thread log: that thread must not wait for the box.
class LoggingWhileOpen final : public platform::IDialogs {
 public:
  // Keeps only a reference, so the log must outlive every box shown through this object.
  explicit LoggingWhileOpen(CLogFile& log) : log_(log) {}
  platform::BoxAnswer MessageBox(void*, const std::u16string& text, const std::u16string& caption,
                                 platform::BoxButtons, platform::BoxIcon) override {
    // Stored with the caption first, the reverse of the parameter order; the tests read first as
    // the caption and second as the text.
    boxes.push_back({caption, text});
    // The async policy forces a real second thread. A deferred call would run on this one and
    // prove nothing about the lock.
    auto other = std::async(std::launch::async, [this] { log_.Print(kLogCritical, u"meanwhile\n"); });
    // Five seconds is the bound for calling the other thread blocked; a print that gets the lock
    // finishes long before.
    if (other.wait_for(std::chrono::seconds(5)) != std::future_status::ready) ++blocked;
    other.wait();
    return platform::BoxAnswer::Ok;
  }
  std::vector<std::pair<std::u16string, std::u16string>> boxes;
  int blocked = 0;

 private:
  CLogFile& log_;
};

}  // namespace

TEST(LogFile, AFailedWriteSaysSoOnceThenTheLogGoesToStderr) {
  // Writes to this device fail with ENOSPC, which stands for a full disk. Systems without it skip
  // the test.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  platform::ScopedManualClock clock{0};
  CLogFile log;
  LoggingWhileOpen dialogs(log);
  platform::SetDialogs(&dialogs);
  // Capturing starts before Open, because the first failed write may already send text to stderr.
  testing::internal::CaptureStderr();
  log.Open(u"/dev/full");  // every write fails: the disk is full
  log.SetLevel(kLogDebug);
  log.Print(kLogCritical, u"first %d\n", 1);
  log.Print(kLogDebug, u"second\n");
  std::string err = testing::internal::GetCapturedStderr();
  // Unset before the assertions: dialogs is a local object, and a failed ASSERT returns at once,
  // which would leave a dangling pointer behind.
  platform::SetDialogs(nullptr);
  EXPECT_TRUE(log.WritesToStderr());
  ASSERT_EQ(dialogs.boxes.size(), 1u) << "one box, not one per line";
  EXPECT_EQ(dialogs.boxes[0].first, u"debug monitor");
  EXPECT_EQ(dialogs.boxes[0].second, platform::text::FromUtf8(std::strerror(ENOSPC)));
  EXPECT_EQ(dialogs.blocked, 0) << "the box is shown without the log's lock";
  // The lines printed around the failure must all arrive, including the one another thread logs
  // while the box is open.
  for (const char* line : {"output log level : debug\n", "first 1\n", "second\n", "meanwhile\n"})
    EXPECT_NE(err.find(line), std::string::npos) << line;
  EXPECT_EQ(err.find("\xEF\xBB\xBF"), std::string::npos) << "no byte-order mark on stderr";
  log.Close();
}

TEST(LogFile, ErrorBoxLogsItsTextAndLetsOtherThreadsLogWhileItIsOpen) {
  testing_support::TempDir dir;
  platform::ScopedManualClock clock{0};
  CLogFile log;
  LoggingWhileOpen dialogs(log);
  platform::SetDialogs(&dialogs);
  log.Open(u"box.log");
  // The text is written to the log before the box opens, so it comes ahead of the line logged
  // during the box.
  log.ErrorBox(nullptr, u"caption", u"failed %d\n", 7);
  platform::SetDialogs(nullptr);
  log.Close();
  EXPECT_EQ(dialogs.blocked, 0);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].second, u"failed 7\n");
  std::u16string text = ReadLog(dir, "box.log");
  // A missing "failed 7" also fails here, because find then returns npos, the largest value.
  EXPECT_LT(text.find(u"failed 7\n"), text.find(u"meanwhile\n"));
}
