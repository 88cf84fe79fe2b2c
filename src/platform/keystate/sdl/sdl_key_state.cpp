// The SDL2 key state: the keyboard state SDL keeps from its events and the global mouse
// buttons. The X server already applies a left-handed button mapping, so nothing is swapped.
#include <SDL.h>

#include "platform/events/virtual_keys.h"
#include "platform/keystate/key_state.h"

namespace platform {
namespace {

class SdlKeyState final : public IKeyState {
 public:
  bool IsDown(int code) override {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    SDL_PumpEvents();
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    switch (code) {
      case vk::kLButton: return Buttons() & SDL_BUTTON_LMASK;
      case vk::kRButton: return Buttons() & SDL_BUTTON_RMASK;
      case vk::kMButton: return Buttons() & SDL_BUTTON_MMASK;
      case vk::kControl: return keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_RCTRL];
      case vk::kShift: return keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT];
      case vk::kSpace: return keys[SDL_SCANCODE_SPACE];
      case vk::kReturn: return keys[SDL_SCANCODE_RETURN] || keys[SDL_SCANCODE_KP_ENTER];
      default: return false;
    }
  }
  bool ButtonsSwapped() override { return false; }

 private:
  static Uint32 Buttons() { return SDL_GetGlobalMouseState(nullptr, nullptr); }
};

IKeyState* g_override = nullptr;

}  // namespace

IKeyState& GetKeyState() {
  static SdlKeyState real;
  return g_override ? *g_override : real;
}

void SetKeyState(IKeyState* keyState) { g_override = keyState; }

}  // namespace platform
