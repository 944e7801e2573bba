#include "platform/AnsiCodePage.h"

namespace orvane::platform {

// POSIX systems have no separate ANSI code page; their text is UTF-8, so nothing is converted.

std::string AnsiToUtf8(std::string ansi)
{
    return ansi;
}

std::string Utf8ToAnsi(std::string_view utf8)
{
    return std::string(utf8);
}

} // namespace orvane::platform
