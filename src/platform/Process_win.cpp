#include "platform/Process.h"

#include "WideText_win.h"

#include <algorithm>
#include <cwchar>

namespace orvane::platform {

namespace {

// Closes the handle when it goes.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle()
    {
        if (handle_)
            CloseHandle(handle_);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// Quotes an argument so that the usual Windows parsing (CommandLineToArgvW, the C run-time's
// argv) gives it back unchanged: backslashes count only before a double quote.
void AppendArgument(std::wstring& commandLine, const std::wstring& argument)
{
    commandLine += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        commandLine += argument;
        return;
    }
    commandLine += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t ch : argument) {
        if (ch == L'\\') {
            ++backslashes;
            continue;
        }
        if (ch == L'"')
            backslashes = backslashes * 2 + 1;
        commandLine.append(backslashes, L'\\');
        backslashes = 0;
        commandLine += ch;
    }
    commandLine.append(backslashes * 2, L'\\');
    commandLine += L'"';
}

// The program path is always quoted: unquoted, "C:\Program Files\x\curl.exe" would make Windows
// try "C:\Program.exe" first. No Windows file name holds a double quote, so none can end the quoted
// path early; a path that holds one is refused.
bool BuildCommandLine(const std::string& program, const std::vector<std::string>& arguments,
                      std::wstring& commandLine)
{
    const std::wstring path = win::ToWide(program);
    if (path.find(L'"') != std::wstring::npos)
        return false;
    commandLine = L'"' + path + L'"';
    for (const std::string& argument : arguments)
        AppendArgument(commandLine, win::ToWide(argument));
    return true;
}

// Whether entry ("NAME=value") sets the variable name; Windows ignores the case of names.
bool IsEntryOf(const wchar_t* entry, const std::wstring& name)
{
    const std::size_t length = name.size();
    return std::wcslen(entry) > length && entry[length] == L'=' &&
           CompareStringOrdinal(entry, static_cast<int>(length), name.c_str(),
                                static_cast<int>(length), TRUE) == CSTR_EQUAL;
}

// This process's environment block with the changes made, for CreateProcessW.
std::wstring ChangedEnvironmentBlock(const EnvironmentChanges& environment)
{
    std::vector<std::wstring> names;
    for (const auto& variable : environment)
        names.push_back(win::ToWide(variable.first));

    std::wstring block;
    wchar_t* inherited = GetEnvironmentStringsW();
    for (const wchar_t* entry = inherited; entry && *entry; entry += std::wcslen(entry) + 1) {
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::wstring& name) { return IsEntryOf(entry, name); }))
            block.append(entry).push_back(L'\0');
    }
    if (inherited)
        FreeEnvironmentStringsW(inherited);
    for (std::size_t i = 0; i < environment.size(); ++i)
        block.append(names[i] + L'=' + win::ToWide(environment[i].second)).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

} // namespace

int RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
               int showState, int timeoutMs, const EnvironmentChanges& environment,
               std::stop_token stop)
{
    std::wstring commandLine;
    if (!BuildCommandLine(program, arguments, commandLine))
        return -1;
    // Without changes the program simply inherits this process's environment.
    std::wstring environmentBlock;
    if (!environment.empty())
        environmentBlock = ChangedEnvironmentBlock(environment);

    // Closing the job's last handle ends whatever is still in it: what the program started and
    // left behind does not outlive this call.
    const OwnedHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job.Get())
        return -1;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits))
        return -1;
    const OwnedHandle stopped(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stopped.Get())
        return -1;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showState);
    PROCESS_INFORMATION process{};
    // Started suspended, so that it is in the job before it can start anything of its own.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS | CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED,
                        environmentBlock.empty() ? nullptr : environmentBlock.data(), nullptr,
                        &startup, &process))
        return -1;
    const OwnedHandle processHandle(process.hProcess);
    const OwnedHandle threadHandle(process.hThread);
    // Where this process's own job forbids one inside it (before Windows 8), the program runs
    // without and only it is ended.
    AssignProcessToJobObject(job.Get(), process.hProcess);
    ResumeThread(process.hThread);

    const std::stop_callback onStop(stop, [&] { SetEvent(stopped.Get()); });
    int result = -1;
    const DWORD timeout = timeoutMs < 0 ? 0 : static_cast<DWORD>(timeoutMs);
    WaitForInputIdle(process.hProcess, timeout);
    const HANDLE waited[] = {process.hProcess, stopped.Get()};
    if (WaitForMultipleObjects(2, waited, FALSE, timeout) == WAIT_OBJECT_0) {
        DWORD exitCode = 0;
        if (GetExitCodeProcess(process.hProcess, &exitCode))
            result = static_cast<int>(exitCode);
    }
    TerminateJobObject(job.Get(), static_cast<UINT>(-1));
    TerminateProcess(process.hProcess, static_cast<UINT>(-1));
    // Termination completes asynchronously; waiting for it means the program's files are
    // closed when the caller looks at them.
    WaitForSingleObject(process.hProcess, 5000);
    return result;
}

} // namespace orvane::platform
