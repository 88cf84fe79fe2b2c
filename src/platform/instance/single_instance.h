// The single-instance service: a name held for the life of the process (released if it dies)
// and the request that asks the copy holding it to bring its window to the front.
#pragma once

#include <functional>
#include <string>

namespace platform {

class ISingleInstance {
 public:
  virtual ~ISingleInstance() = default;
  // Takes the name for this process. 0: taken; 1: another copy holds it and has been asked to
  // raise its window; -1: the name could not be made.
  virtual int Acquire(const std::u16string& appId) = 0;
  // What to do when another copy asks this one to come to the front (run from Poll).
  virtual void SetRaiseHandler(std::function<void()> handler) = 0;
  // Handles the requests that arrived since the last call; never blocks.
  virtual void Poll() = 0;
  // A descriptor that becomes readable when a request arrives, for the main loop to wait on;
  // -1 when requests arrive only from this process.
  virtual int WaitDescriptor() const { return -1; }
};

ISingleInstance& GetSingleInstance();
// Installs a backend (nullptr puts the real one back). The caller keeps ownership.
void SetSingleInstance(ISingleInstance* instance);

}  // namespace platform
