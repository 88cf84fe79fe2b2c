// The signal watcher: SIGINT and SIGTERM blocked, taken by sigwait on a thread of their own.
#include <pthread.h>
#include <signal.h>

#include <mutex>
#include <thread>

#include "platform/signals/signals.h"

namespace platform {

void WatchTerminationSignals(std::function<void(int)> first, std::function<void(int)> again) {
  static std::once_flag once;
  std::call_once(once, [&] {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set, first = std::move(first), again = std::move(again)] {
      int count = 0;
      while (true) {
        int sig = 0;
        if (sigwait(&set, &sig) != 0) continue;
        (count++ == 0 ? first : again)(sig);
      }
    }).detach();
  });
}

}  // namespace platform
