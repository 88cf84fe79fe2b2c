// Start-up, main loop and shutdown of the engine process.
#include "app/application.h"

int WinMain() { return 0; }
