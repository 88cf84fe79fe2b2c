// An Xvfb server of the test's own, on a display number no other run uses.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace e2e {

// Runs an Xvfb process for as long as its XvfbServer object needs it. Start launches the binary
// FindXvfb located, returning once the display's socket exists; Stop, also called on destruction,
// terminates and reaps it.
inline std::string FindXvfb() {
  for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
    if (access(p, X_OK) == 0) return p;
  return {};
}

class XvfbServer {
 public:
  bool Start(const std::string& binary) {
    for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) {
      // Numbers stay within 100 to 899. Process 1000 tries 700 first, then 713.
      number_ = 100 + static_cast<int>((getpid() * 7 + attempt * 13) % 800);
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(number_);
      if (std::filesystem::exists(socket)) continue;
      std::string display = ":" + std::to_string(number_);
      pid_t pid = fork();
      if (pid == 0) {
        execl(binary.c_str(), binary.c_str(), display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit skips the exit handlers copied from the parent.
        _exit(127);
      }
      if (pid < 0) return false;
      pid_ = pid;
      for (int i = 0; i < 100; ++i) {
        if (std::filesystem::exists(socket)) return true;
        int status;
        // A server that quit early is reaped here, and the next number is tried.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          pid_ = -1;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      // No socket after about five seconds.
      Stop();
    }
    return false;
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  ~XvfbServer() { Stop(); }
  std::string Display() const { return ":" + std::to_string(number_); }

 private:
  pid_t pid_ = -1;
  int number_ = 0;
};

}  // namespace e2e
