/*
 * Reads the FileVersion string from an executable's version resource; the program's own version is
 * the same lookup on its own path. The resource is loaded whole, its first translation names the
 * string block to query, and a failed step gives an empty string.
 */
#include "platform/VersionInfo.h"

#include "platform/Files.h"

#include "WideText_win.h"

#include <cstdio>
#include <vector>

namespace orvane::platform {

std::string ProgramFileVersion()
{
    return FileVersionOf(ExecutablePath());
}

std::string FileVersionOf(const std::string& path)
{
    const std::wstring file = win::ToWide(path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<std::uint8_t> resource(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, resource.data()))
        return {};

    void* translations = nullptr;
    UINT translationsSize = 0;
    if (!VerQueryValueW(resource.data(), L"\\VarFileInfo\\Translation", &translations,
                        &translationsSize) ||
        translationsSize < 2 * sizeof(WORD))
        return {};
    // Language comes first, then code page, each as four hex digits: 0x0409 and 0x04B0 name the
    // block "040904b0".
    const WORD* first = static_cast<const WORD*>(translations);
    wchar_t block[64];
    std::swprintf(block, std::size(block), L"\\StringFileInfo\\%04x%04x\\FileVersion", first[0],
                  first[1]);

    void* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(resource.data(), block, &text, &length) || length == 0)
        return {};
    // The length can include the terminator, so the text is cut at the first NUL; without one,
    // find gives npos and all of it stays.
    const std::wstring_view version(static_cast<const wchar_t*>(text), length);
    return win::ToUtf8(version.substr(0, version.find(L'\0')));
}

} // namespace orvane::platform
