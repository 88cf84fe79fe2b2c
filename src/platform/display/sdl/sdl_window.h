// What the SDL backends of the display, events and key-state services share: the one window.
#pragma once

#include <SDL.h>

namespace platform::sdl {

// The main window, or null while there is none.
SDL_Window* MainWindow();

}  // namespace platform::sdl
