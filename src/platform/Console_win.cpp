#include "platform/Console.h"

#include "platform/WideText_win.h"

#include <shellapi.h>

#include <cstdio>

namespace orvane::platform {

std::vector<std::string> ProgramArguments(int, char**)
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(win::ToUtf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

namespace {

// A handle the program inherited for this stream, such as a file or a pipe of the caller's.
bool GoesSomewhere(DWORD stream)
{
    const HANDLE handle = GetStdHandle(stream);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void UseParentConsole()
{
    const bool outputGoesSomewhere = GoesSomewhere(STD_OUTPUT_HANDLE);
    const bool errorsGoSomewhere = GoesSomewhere(STD_ERROR_HANDLE);
    if (outputGoesSomewhere && errorsGoSomewhere)
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return; // started without a console (from Explorer): there is nobody to answer
    SetConsoleOutputCP(CP_UTF8);
    if (!outputGoesSomewhere)
        std::freopen("CONOUT$", "w", stdout);
    if (!errorsGoSomewhere)
        std::freopen("CONOUT$", "w", stderr);
}

} // namespace orvane::platform
