// The process entry: start-up, the main loop and shutdown.
#pragma once

// Runs the engine in the current directory; returns the process exit status.
int WinMain();
