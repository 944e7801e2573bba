#include "platform/AnsiCodePage.h"

#include "WideText_win.h"

namespace orvane::platform {

std::string AnsiToUtf8(std::string ansi)
{
    // An Active List is plain ASCII and many megabytes long: spare it the trip through UTF-16.
    unsigned char allBits = 0;
    for (const char ch : ansi)
        allBits |= static_cast<unsigned char>(ch);
    if (allBits < 0x80)
        return ansi;
    const int length =
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), length);
    return win::ToUtf8(wide);
}

std::string Utf8ToAnsi(std::string_view utf8)
{
    const std::wstring wide = win::ToWide(utf8);
    if (wide.empty())
        return {};
    // Without WC_NO_BEST_FIT_CHARS Windows would silently swap a missing character for a look-alike
    // (an "ā" for an "a", a full-width quote for a quote); the code page's default character keeps
    // the loss visible. A UTF-8 ANSI code page accepts no flags and loses nothing anyway.
    const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length = WideCharToMultiByte(
        CP_ACP, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide.data(), static_cast<int>(wide.size()), ansi.data(),
                        length, nullptr, nullptr);
    return ansi;
}

} // namespace orvane::platform
