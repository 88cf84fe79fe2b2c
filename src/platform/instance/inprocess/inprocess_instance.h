// A single-instance backend for tests: names are held inside this process, so two objects stand
// for two copies of the program.
#pragma once

#include <map>
#include <string>

#include "platform/instance/single_instance.h"

namespace platform {

class InProcessSingleInstance final : public ISingleInstance {
 public:
  ~InProcessSingleInstance() override {
    if (!held_.empty()) Holders().erase(held_);
  }
  int Acquire(const std::u16string& appId) override {
    if (failCreate) return -1;
    if (!held_.empty()) return 0;
    auto it = Holders().find(appId);
    if (it != Holders().end()) {
      it->second->pending_ = true;
      return 1;
    }
    Holders()[appId] = this;
    held_ = appId;
    return 0;
  }
  void SetRaiseHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
  void Poll() override {
    if (pending_) {
      pending_ = false;
      if (handler_) handler_();
    }
  }

  bool failCreate = false;

 private:
  static std::map<std::u16string, InProcessSingleInstance*>& Holders() {
    static std::map<std::u16string, InProcessSingleInstance*> holders;
    return holders;
  }
  std::u16string held_;
  bool pending_ = false;
  std::function<void()> handler_;
};

// Installs an in-process backend for the life of the object.
class ScopedInProcessInstance {
 public:
  ScopedInProcessInstance() { SetSingleInstance(&instance); }
  ~ScopedInProcessInstance() { SetSingleInstance(nullptr); }
  InProcessSingleInstance instance;
};

}  // namespace platform
