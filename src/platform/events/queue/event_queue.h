// The queue every events backend keeps: posted messages and collected input in arrival order.
// The headless backend is this queue alone; tests fill it with Script.
#pragma once

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/clock/clock.h"
#include "platform/events/events.h"

namespace platform {

class EventQueue : public IEvents {
 public:
  EventQueue() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~EventQueue() override {
    if (wakeFd_ >= 0) close(wakeFd_);
  }
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  bool Peek() override {
    Pump();
    std::lock_guard<std::mutex> lock(mutex_);
    return !queue_.empty();
  }
  bool Get(Event& out) override {
    Pump();
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return false;
    out = std::move(queue_.front());
    queue_.pop_front();
    return true;
  }
  void Post(Event e) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(e));
    }
    if (wakeFd_ >= 0) {
      const uint64_t one = 1;
      (void)!write(wakeFd_, &one, sizeof one);
    }
  }
  void Wait(uint32_t timeoutMs, int descriptor) override {
    if (Peek() || timeoutMs == 0) return;
    IClock& clock = GetClock();
    if (clock.IsManual()) {
      // Nothing can arrive from outside while a test's clock stands: the wait is its whole time.
      clock.Sleep(timeoutMs);
      return;
    }
    const uint32_t start = clock.Milliseconds();
    for (;;) {
      const uint32_t passed = clock.Milliseconds() - start;
      if (passed >= timeoutMs) return;
      uint32_t slice = timeoutMs - passed;
      pollfd fds[3];
      int n = 0;
      const int system = SystemDescriptor();
      if (system >= 0) {
        fds[n++] = {system, POLLIN, 0};
      } else if (NeedsPumping()) {
        slice = slice < kPumpSliceMs ? slice : kPumpSliceMs;
      }
      if (wakeFd_ >= 0) fds[n++] = {wakeFd_, POLLIN, 0};
      const int own = descriptor >= 0 ? n : -1;
      if (own >= 0) fds[n++] = {descriptor, POLLIN, 0};
      const int ready = poll(fds, static_cast<nfds_t>(n), static_cast<int>(slice));
      if (ready < 0 && errno != EINTR) return;
      DrainWakeups();
      // System traffic that carried no message (a property change, a reply) waits on.
      if (Peek()) return;
      if (own >= 0 && fds[own].revents != 0) return;
      if (system >= 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
    }
  }
  bool RemovePendingMouseButton() override {
    Pump();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
      if (IsMouseButtonMessage(it->message)) {
        queue_.erase(it);
        return true;
      }
    }
    return false;
  }
  bool HasPendingButtonPress() override {
    Pump();
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Event& e : queue_)
      if (IsMouseButtonDown(e.message)) return true;
    return false;
  }
  void Clear() override {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
  }
  // Test side: a message as if the system had sent it.
  void Script(Event e) { Post(std::move(e)); }
  std::size_t Pending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
  }

 protected:
  // How often a system whose input cannot be waited on is collected while waiting.
  static constexpr uint32_t kPumpSliceMs = 10;

  // Moves the system's pending input into the queue (nothing for the headless queue).
  virtual void Pump() {}
  // A descriptor that becomes readable when the system has input to collect, or -1.
  virtual int SystemDescriptor() { return -1; }
  // Whether the system has input to collect that no descriptor announces.
  virtual bool NeedsPumping() { return false; }

 private:
  void DrainWakeups() {
    uint64_t count = 0;
    if (wakeFd_ >= 0) (void)!read(wakeFd_, &count, sizeof count);
  }

  std::mutex mutex_;
  std::deque<Event> queue_;
  int wakeFd_ = -1;
};

}  // namespace platform
