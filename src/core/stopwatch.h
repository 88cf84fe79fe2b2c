// The script's stopwatch: milliseconds on the platform's high-resolution counter since the last
// "begin count". Process-wide, like the original's counter values.
#pragma once

#include <cstdint>

// Reads the counter frequency and sets the start count to 0; the core calls it the first time
// it runs a sub-command, so before that the elapsed time reads 0.
void InitStopwatch();
// "begin count": the start count becomes the present counter value.
void BeginStopwatch();
// (present counter - start count) * 1000 / frequency; 0 while the frequency is 0.
double GetElapsedMilliseconds();
bool IsStopwatchInitialised();
// Back to the state at process start (frequency 0, start count 0).
void ResetStopwatch();
