// The real single-instance backend: flock on a lock file in the runtime directory and a local
// socket beside it that carries the "raise" request to the copy holding the lock.
#pragma once

#include <string>

#include "platform/instance/single_instance.h"

namespace platform {

class FlockSingleInstance final : public ISingleInstance {
 public:
  // runtimeDir empty: XDG_RUNTIME_DIR when it names a folder, else /tmp.
  explicit FlockSingleInstance(std::string runtimeDir = {});
  ~FlockSingleInstance() override;
  FlockSingleInstance(const FlockSingleInstance&) = delete;
  FlockSingleInstance& operator=(const FlockSingleInstance&) = delete;

  int Acquire(const std::u16string& appId) override;
  void SetRaiseHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
  void Poll() override;
  int WaitDescriptor() const override { return listenFd_; }

  // The file names for an application id: the hash of the id, never the id itself.
  static std::string BaseName(const std::u16string& appId, bool perUser);
  const std::string& LockPath() const { return lockPath_; }

 private:
  std::string runtimeDir_;
  std::string lockPath_;
  std::string socketPath_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  std::function<void()> handler_;
};

}  // namespace platform
