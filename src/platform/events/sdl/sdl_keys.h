// SDL keycodes to the Windows virtual-key codes the engine's key mapping is written in.
#pragma once

#include <SDL.h>

namespace platform::sdl {

// 0 for a key that has no code the engine could use.
int VirtualKeyFromSdl(SDL_Keycode key);

}  // namespace platform::sdl
