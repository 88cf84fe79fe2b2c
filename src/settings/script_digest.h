// The identity of gvxx.dat in the save data: the MD5 of the file as stored (also when stored
// inverted), as 32 lower-case hexadecimal characters without a terminator.
#pragma once

#include <array>

// False when gvxx.dat cannot be opened or read; out is then left as it was.
bool ComputeScriptDigest(std::array<char, 32>& out);
