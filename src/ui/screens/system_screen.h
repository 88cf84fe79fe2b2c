// The system screens (save and load, config, backlog, status, dress, free-sight) as the core
// keeps them: one base and the switcher that knows them by SystemScreenId and runs the open one.
#pragma once

#include <cstdint>
#include <map>

#include "core/play_flags.h"

class UDIB;

enum SystemScreenId : int32_t {
  kScreenSave = 16,
  kScreenLoad = 32,
  kScreenConfig = 48,
  kScreenBackLog = 64,
  kScreenStatus = 80,
  kScreenDress = 96,
  kScreenFreeSight = 112,
};

class ISystemScreen {
 public:
  virtual ~ISystemScreen() = default;
  // One frame of the open screen on the frame surface.
  virtual void Update(UDIB& /*frame*/) {}
  // Asked by an attached system button during its hover test; no screen changes the state.
  virtual void AdjustButtonState(int32_t* /*state*/) {}
  // The page-up and page-down keys: the backlog by lines, the dress and free-sight screens by a
  // fraction of their range.
  virtual void Scroll(double /*amount*/) {}
};

// The screens have no pages of their own yet; each is reached under its id like the real ones.
class UDataManager : public ISystemScreen {};
class UConfig : public ISystemScreen {};
class UBackLog : public ISystemScreen {};
class UStatus : public ISystemScreen {};
class UDress : public ISystemScreen {};
class UFreeSight : public ISystemScreen {};

class CSystemScreenSwitcher {
 public:
  // The switcher does not own the screens: the core deletes them at its release.
  void Register(int32_t id, ISystemScreen* screen) { screens_[id] = screen; }
  ISystemScreen* Find(int32_t id) const {
    auto it = screens_.find(id);
    return it == screens_.end() ? nullptr : it->second;
  }
  // The screen whose id is in the open-screen bits of the play-state word.
  ISystemScreen* GetOpen() const {
    uint32_t id = OpenScreenId(GetPlayFlags().current);
    return id ? Find(static_cast<int32_t>(id)) : nullptr;
  }
  void UpdateOpen(UDIB& frame) {
    if (ISystemScreen* s = GetOpen()) s->Update(frame);
  }
  const std::map<int32_t, ISystemScreen*>& Screens() const { return screens_; }
  void Clear() { screens_.clear(); }

 private:
  std::map<int32_t, ISystemScreen*> screens_;
};
