// The end of the process asked for from outside (SIGINT from a terminal, SIGTERM from the
// session or a service manager). A watcher thread takes the signals, so that the handlers run
// as ordinary code: the first asks the program to close, the second is for a program that
// could not (it is meant to put the display back and end at once).
#pragma once

#include <functional>

namespace platform {

// Blocks SIGINT and SIGTERM in the calling thread and in the threads it starts later, and
// starts the watcher. Call it once, on the main thread, before any other thread is started;
// later calls do nothing. The handlers run on the watcher thread and get the signal number.
void WatchTerminationSignals(std::function<void(int)> first, std::function<void(int)> again);

}  // namespace platform
