// SDL keycodes to the Windows virtual-key codes the engine's key mapping is written in.
#pragma once

#include <SDL.h>

namespace platform::sdl {

// 0 for a key that has no code the engine could use. With NumLock off the numeric pad sends the
// navigation keys printed on it (8, 2, 4, 6 the arrows, 9 and 3 Page Up and Page Down, 7 Home,
// 1 End, 0 Insert, the point Delete, 5 Clear), as the keyboard driver of the original platform does.
int VirtualKeyFromSdl(SDL_Keycode key, bool numLock = true);

}  // namespace platform::sdl
