// MD5 digests as 32 lower-case hexadecimal characters (the script file's identity in the save
// data).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::digest {

// False (out emptied) when the file cannot be opened or read.
bool Md5OfFile(std::u16string_view path, std::string& out);
std::string Md5OfBuffer(const void* data, std::size_t size);

}  // namespace platform::digest
