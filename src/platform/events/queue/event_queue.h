// The queue every events backend keeps: posted messages and collected input in arrival order.
// The headless backend is this queue alone; tests fill it with Script.
#pragma once

#include <deque>
#include <mutex>

#include "platform/events/events.h"

namespace platform {

class EventQueue : public IEvents {
 public:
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
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(e));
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
  // Moves the system's pending input into the queue (nothing for the headless queue).
  virtual void Pump() {}

 private:
  std::mutex mutex_;
  std::deque<Event> queue_;
};

}  // namespace platform
