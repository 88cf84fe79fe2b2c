// A key state for tests: the keys a test holds down and its swapped-buttons setting.
#pragma once

#include <set>

#include "platform/keystate/key_state.h"

namespace platform {

class ScriptedKeyState final : public IKeyState {
 public:
  bool IsDown(int vk) override { return held.count(vk) != 0; }
  bool ButtonsSwapped() override { return swapped; }

  std::set<int> held;
  bool swapped = false;
};

}  // namespace platform
