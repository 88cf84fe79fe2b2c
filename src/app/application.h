// The process entry: start-up in its fixed order, the single-instance check, the start-up
// message boxes, the main loop that alternates messages and frames, and shutdown.
#pragma once

#include <functional>
#include <string>

// What tests change in the main loop: how many passes it may run (a pass handles one message or
// runs one frame) and what happens before each. The loop's clock is platform::GetClock().
struct MainLoopOptions {
  int maxPasses = -1;  // -1: until the quit message
  std::function<void(int pass)> beforePass;
};

// Exit status of a start-up that failed.
constexpr int kStartupFailed = 1;

// Runs the engine in the current directory; returns the process exit status.
int WinMain(int showCommand = 1, const MainLoopOptions* options = nullptr);
bool InitApplication();
// SIGINT and SIGTERM end the process as a closed window does: the first posts the close request
// that closes without asking (the core writes its common data, the display mode is put back);
// a second, for a process that could not close, puts the display mode back and exits at once
// with 128 + the signal. Call it first thing, before any thread starts.
void EndOnTerminationSignals();
// Returns the quit message's code, or 0 when the pass limit ended the loop.
int RunMainLoop(const MainLoopOptions& options);

// A log file name from the settings is used only when it names a file in the base folder itself.
bool IsPlainFileName(const std::u16string& name);
// "debug" 2, "warning" 1, compared without case; anything else 0.
int LogLevelFromText(const char16_t* text);
