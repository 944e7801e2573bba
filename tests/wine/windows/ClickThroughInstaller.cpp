// Runs an installer with its windows as a user who takes every default would: presses the default
// button of each page (Next, Install, Finish) and OK in each message box, and unticks what the last
// page offers to start. Prints the text of every message box, and ends with the installer's exit
// code, or 124 when it has not ended after two minutes.
//   ClickThroughInstaller.exe <installer>
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

namespace {

constexpr int MessageTextId = 0xFFFF;

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::string Utf8(const std::wstring& text)
{
    std::string bytes(
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), static_cast<int>(bytes.size()),
                        nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

BOOL CALLBACK Untick(HWND control, LPARAM)
{
    const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    if (ClassOf(control) == L"Button" && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX))
        SendMessageW(control, BM_SETCHECK, BST_UNCHECKED, 0);
    return TRUE;
}

// A dialog of the installer: its main window, or a message box it owns.
BOOL CALLBACK Answer(HWND window, LPARAM installer)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != static_cast<DWORD>(installer) || !IsWindowVisible(window) ||
        ClassOf(window) != L"#32770" || !IsWindowEnabled(window))
        return TRUE;
    DWORD_PTR result = 0;
    if (GetWindow(window, GW_OWNER)) {
        wchar_t text[4096] = {};
        GetDlgItemTextW(window, MessageTextId, text, 4096);
        std::fputs((Utf8(text) + "\n").c_str(), stdout);
        std::fflush(stdout);
        SendMessageTimeoutW(window, WM_COMMAND, IDOK, 0, SMTO_ABORTIFHUNG, 10'000, &result);
        return TRUE;
    }
    EnumChildWindows(window, Untick, 0);
    const HWND next = GetDlgItem(window, IDOK);
    if (next && IsWindowVisible(next) && IsWindowEnabled(next))
        SendMessageTimeoutW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                            reinterpret_cast<LPARAM>(next), SMTO_ABORTIFHUNG, 10'000, &result);
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: ClickThroughInstaller <installer>\n", stderr);
        return 2;
    }
    // The messages as they are, without a CR before every LF.
    _setmode(_fileno(stdout), _O_BINARY);
    std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION installer = {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &installer)) {
        std::fprintf(stderr, "cannot start the installer: error %lu\n", GetLastError());
        return 2;
    }
    const ULONGLONG deadline = GetTickCount64() + 120'000;
    while (WaitForSingleObject(installer.hProcess, 500) == WAIT_TIMEOUT) {
        if (GetTickCount64() > deadline) {
            TerminateProcess(installer.hProcess, 124);
            return 124;
        }
        EnumWindows(Answer, static_cast<LPARAM>(installer.dwProcessId));
    }
    DWORD status = 0;
    GetExitCodeProcess(installer.hProcess, &status);
    return static_cast<int>(status);
}
