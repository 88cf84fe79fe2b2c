// The asynchronous key state: whether Ctrl, Space, Enter or a mouse button is held right now,
// and whether the user swapped the mouse buttons. Tests script it.
#pragma once

#include "platform/events/virtual_keys.h"

namespace platform {

class IKeyState {
 public:
  virtual ~IKeyState() = default;
  // vk: a virtual-key code (platform/events/virtual_keys.h), mouse buttons included.
  virtual bool IsDown(int vk) = 0;
  virtual bool ButtonsSwapped() = 0;
};

IKeyState& GetKeyState();
// Installs a key-state backend (nullptr puts the real one back). The caller keeps ownership.
void SetKeyState(IKeyState* keyState);

// The confirm input held: the primary mouse button (the right one when the buttons are swapped),
// Space or Enter.
inline bool IsConfirmInputHeld() {
  IKeyState& keys = GetKeyState();
  const int primary = keys.ButtonsSwapped() ? vk::kRButton : vk::kLButton;
  return keys.IsDown(primary) || keys.IsDown(vk::kSpace) || keys.IsDown(vk::kReturn);
}

}  // namespace platform
