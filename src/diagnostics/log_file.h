// The process-wide diagnostic log: UTF-16LE with a byte-order mark, one time-stamped line per
// call, flushed at once; safe from any thread. ErrorBox also shows the text in a message box.
#pragma once

#include <cstdarg>
#include <mutex>
#include <string>

enum LogLevel : int {
  kLogCritical = 0,
  kLogWarning = 1,
  kLogDebug = 2,
};

class CLogFile {
 public:
  CLogFile() = default;
  ~CLogFile();
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;

  // Creates the file anew (never through a symbolic link) and writes the BOM and the date line.
  void Open(const char16_t* path);
  void SetLevel(int level);
  int GetLevel() const { return level_; }
  bool IsOpen() const { return fd_ >= 0; }
  const std::u16string& GetPath() const { return path_; }

  void Print(int level, const char16_t* format, ...);
  void PrintPlain(int level, const char16_t* format, ...);
  void PrintV(int level, const char16_t* format, va_list args);
  // Logs the text whatever the level, then shows it in a box (OK, information icon).
  void ErrorBox(void* owner, const char16_t* caption, const char16_t* format, ...);
  // A write that fails shows the system's error text in a box once; from then on the log's text
  // goes to stderr instead.
  void Write(const std::u16string& text);
  bool WriteTimestamp();
  void Close();
  bool WritesToStderr() const { return toStderr_; }

 private:
  class Held;
  std::recursive_mutex lock_;
  int fd_ = -1;
  int level_ = kLogCritical;
  std::u16string path_;
  bool toStderr_ = false;
  std::u16string pendingBox_;  // shown once the lock is released
};

CLogFile& GetLog();

// The long date in the form of the Japanese locale ("2026年12月18日").
std::u16string FormatLongDate(int year, int month, int day);
