// The log writer. Each call holds the lock for its whole duration, so lines of different threads
// never interleave; no box is shown while it is held, so that other threads can go on logging
// while the player reads one.
#include "diagnostics/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/clock/clock.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace {
// Formatted texts are cut to the 1023 characters of the original buffer.
constexpr std::size_t kMaxText = 1023;
// How deep this thread is in the log's lock (it is re-entrant).
thread_local int t_depth = 0;

void ToStderr(std::u16string_view text) {
  if (!text.empty() && text[0] == u'\uFEFF') text.remove_prefix(1);  // the file's byte-order mark
  std::fputs(platform::text::ToUtf8(text).c_str(), stderr);
}
}  // namespace

// The lock for one call; when the outermost call of the thread lets it go, the box that a failed
// write asked for is shown.
class CLogFile::Held {
 public:
  explicit Held(CLogFile& log) : log_(log) {
    log_.lock_.lock();
    ++t_depth;
  }
  ~Held() {
    std::u16string box;
    if (--t_depth == 0) box.swap(log_.pendingBox_);
    log_.lock_.unlock();
    if (!box.empty())
      platform::GetDialogs().MessageBox(nullptr, box, u"debug monitor", platform::BoxButtons::Ok,
                                        platform::BoxIcon::Information);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  CLogFile& log_;
};

std::u16string FormatLongDate(int year, int month, int day) {
  return platform::text::Format(u"%d年%d月%d日", year, month, day);
}

CLogFile::~CLogFile() { Close(); }

void CLogFile::Open(const char16_t* path) {
  Held guard(*this);
  if (!path || fd_ >= 0) return;
  int fd = platform::files::CreateForWrite(path, /*noFollow=*/true);
  if (fd < 0) return;
  fd_ = fd;
  toStderr_ = false;
  Write(std::u16string(1, u'\uFEFF'));
  platform::LocalTime now = platform::GetClock().Now();
  if (!WriteTimestamp()) {
    close(fd_);
    fd_ = -1;
    return;
  }
  Write(u"===== [" + FormatLongDate(now.year, now.month, now.day) + u"] =====\n");
  fsync(fd_);
  path_ = path;
}

void CLogFile::SetLevel(int level) {
  Held guard(*this);
  level_ = level;
  Print(kLogCritical, u"output log level : ");
  switch (level) {
    case kLogCritical: PrintPlain(kLogCritical, u"critical\n"); break;
    case kLogWarning: PrintPlain(kLogCritical, u"warning\n"); break;
    case kLogDebug: PrintPlain(kLogCritical, u"debug\n"); break;
    default: PrintPlain(kLogCritical, u"unknown\n"); break;
  }
}

void CLogFile::PrintV(int level, const char16_t* format, va_list args) {
  Held guard(*this);
  if (level > level_ || fd_ < 0) return;
  if (!WriteTimestamp()) return;
  std::u16string text = platform::text::FormatV(format, args);
  if (text.size() > kMaxText) text.resize(kMaxText);
  Write(text);
  // write() hands the line to the kernel, so it survives a crash of the process; a disk
  // flush per line would cost milliseconds a line at the debug level.
}

void CLogFile::Print(int level, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  PrintV(level, format, args);
  va_end(args);
}

void CLogFile::PrintPlain(int level, const char16_t* format, ...) {
  Held guard(*this);
  if (level > level_ || fd_ < 0) return;
  va_list args;
  va_start(args, format);
  std::u16string text = platform::text::FormatV(format, args);
  va_end(args);
  if (text.size() > kMaxText) text.resize(kMaxText);
  Write(text);
  // write() hands the line to the kernel, so it survives a crash of the process; a disk
  // flush per line would cost milliseconds a line at the debug level.
}

void CLogFile::ErrorBox(void* owner, const char16_t* caption, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::u16string text = platform::text::FormatV(format, args);
  va_end(args);
  if (text.size() > kMaxText) text.resize(kMaxText);
  {
    Held guard(*this);
    if (fd_ >= 0 && WriteTimestamp()) {
      Write(text);
      if (fd_ >= 0) fdatasync(fd_);
    }
  }
  // Shown after the lock is let go: the box waits for the player, the other threads must not.
  platform::GetDialogs().MessageBox(owner, text, caption ? caption : u"", platform::BoxButtons::Ok,
                                    platform::BoxIcon::Information);
}

void CLogFile::Write(const std::u16string& text) {
  Held guard(*this);
  if (fd_ < 0) return;
  std::string bytes(text.size() * 2, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  if (toStderr_) {
    ToStderr(text);
    return;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Said once; the rest of this text and everything after it go to stderr, rather than a
      // box for every line that would stop the game each time.
      pendingBox_ = platform::text::FromUtf8(std::strerror(n < 0 ? errno : ENOSPC));
      toStderr_ = true;
      ToStderr(text.substr(done / 2));
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

bool CLogFile::WriteTimestamp() {
  Held guard(*this);
  platform::LocalTime t = platform::GetClock().Now();
  Write(platform::text::Format(u"%02d:%02d:%02d.%03d ", t.hour, t.minute, t.second, t.millisecond));
  return true;
}

void CLogFile::Close() {
  Held guard(*this);
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  toStderr_ = false;
  path_.clear();
}

CLogFile& GetLog() {
  static CLogFile log;
  return log;
}
