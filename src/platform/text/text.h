// Engine text services: code page 932 <-> UTF-16, UTF-8 for the file system and the console,
// and the UTF-16 formatter with the Windows wide conventions (%s wide, %S narrow).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::text {

// Code page 932 bytes to UTF-16. False (out left empty) when the bytes are not valid CP932.
bool FromCp932(std::string_view bytes, std::u16string& out);
// UTF-16 to code page 932. False when a character has no CP932 form.
bool ToCp932(std::u16string_view text, std::string& out);
// Lenient forms: invalid input is replaced by U+FFFD / '?'.
std::u16string FromCp932(std::string_view bytes);
std::string ToCp932(std::u16string_view text);

// UTF-16 <-> UTF-8 (file names on this system, terminal output). Unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// Length of a NUL-terminated UTF-16 string (0 for null).
std::size_t Length(const char16_t* s);

// printf-style formatting of UTF-16 text following the Windows wide-character conventions:
// %s and %ls take const char16_t*, %S and %hs take const char* (code page 932), %c takes a
// UTF-16 code unit, %C a narrow character; d i u x X o c f e g p %% with flags, width, precision,
// '*' and the length modifiers h hh l ll I64 z.
std::u16string Format(const char16_t* format, ...);
std::u16string FormatV(const char16_t* format, va_list args);

// ASCII-only case folding, as the engine's case-insensitive comparisons of names do.
char16_t AsciiLower(char16_t c);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);

}  // namespace platform::text
