#pragma once

#include <string>
#include <string_view>

namespace orvane::platform {

// Converts text in the system's ANSI code page to UTF-8. On POSIX the code page is the
// locale's, UTF-8 in practice, and the bytes pass through unchanged; plain ASCII, the same in
// every code page, is given back without a copy on every system.
std::string AnsiToUtf8(std::string ansi);

// Converts UTF-8 to the ANSI code page; a character the code page lacks becomes its default
// character. Unchanged on POSIX.
std::string Utf8ToAnsi(std::string_view utf8);

} // namespace orvane::platform
