#include "platform/Process.h"

#include "WideText_win.h"

#include <algorithm>
#include <atomic>
#include <cwchar>

namespace orvane::platform {

namespace {

// Closes the handle when it goes.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle() { Reset(nullptr); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE Get() const { return handle_; }
    void Reset(HANDLE handle)
    {
        if (handle_)
            CloseHandle(handle_);
        handle_ = handle;
    }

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

// A program started suspended in a job of its own, so that it is in the job before it can start
// anything of its own. Closing the job's last handle ends whatever is still in it: what the
// program started and left behind does not outlive the run.
class JobRun {
public:
    // False when the program cannot be started.
    bool Start(std::wstring& commandLine, std::wstring& environmentBlock, STARTUPINFOW& startup,
               bool inheritHandles, DWORD flags)
    {
        if (!job_.Get() || !stopped_.Get())
            return false;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(job_.Get(), JobObjectExtendedLimitInformation, &limits,
                                     sizeof limits))
            return false;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, inheritHandles,
                            flags | NORMAL_PRIORITY_CLASS | CREATE_UNICODE_ENVIRONMENT |
                                CREATE_SUSPENDED,
                            environmentBlock.empty() ? nullptr : environmentBlock.data(), nullptr,
                            &startup, &process))
            return false;
        process_.Reset(process.hProcess);
        const OwnedHandle thread(process.hThread);
        // Where this process's own job forbids one inside it (before Windows 8), the program runs
        // without and only it is ended.
        AssignProcessToJobObject(job_.Get(), process.hProcess);
        ResumeThread(process.hThread);
        return true;
    }

    HANDLE Process() const { return process_.Get(); }

    // Set when a stop is requested.
    HANDLE Stopped() const { return stopped_.Get(); }

    // Ends the program with everything in its job; its exit code when it had ended by itself.
    int End(bool endedByItself)
    {
        DWORD exitCode = 0;
        const bool known = endedByItself && GetExitCodeProcess(process_.Get(), &exitCode);
        TerminateJobObject(job_.Get(), static_cast<UINT>(-1));
        TerminateProcess(process_.Get(), static_cast<UINT>(-1));
        // Termination completes asynchronously; waiting for it means the program's files are
        // closed when the caller looks at them.
        WaitForSingleObject(process_.Get(), 5000);
        return known ? static_cast<int>(exitCode) : -1;
    }

private:
    OwnedHandle job_{CreateJobObjectW(nullptr, nullptr)};
    OwnedHandle stopped_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    OwnedHandle process_{nullptr};
};

// Reads a started program's standard output from the server end of a named pipe, the only kind
// of pipe Windows can read with a time-out, up to a limit.
class OutputReader {
public:
    OutputReader(HANDLE pipe, std::size_t limit) : pipe_(pipe), limit_(limit)
    {
        overlapped_.hEvent = done_.Get();
    }
    ~OutputReader()
    {
        // The buffer and the OVERLAPPED must outlive a read the system still has.
        if (pending_ && CancelIoEx(pipe_, &overlapped_)) {
            DWORD count = 0;
            GetOverlappedResult(pipe_, &overlapped_, &count, TRUE);
        }
    }
    OutputReader(const OutputReader&) = delete;
    OutputReader& operator=(const OutputReader&) = delete;

    bool Cut() const { return cut_; }
    // Whether a read waits for output: Done() is set when it has some.
    bool Pending() const { return pending_; }
    HANDLE Done() const { return done_.Get(); }

    // Takes what the reads under way and further ones give at once, then leaves one waiting.
    void Take(ProgramOutput& result)
    {
        while (open_ && !cut_) {
            DWORD count = 0;
            if (!pending_) {
                if (!ReadFile(pipe_, buffer_, sizeof buffer_, nullptr, &overlapped_) &&
                    GetLastError() != ERROR_IO_PENDING) {
                    open_ = false; // the end of the output (ERROR_BROKEN_PIPE) or a failure
                    return;
                }
                pending_ = true;
            }
            if (!GetOverlappedResult(pipe_, &overlapped_, &count, FALSE)) {
                if (GetLastError() == ERROR_IO_INCOMPLETE)
                    return;
                pending_ = false;
                open_ = false;
                return;
            }
            pending_ = false;
            const std::size_t room = limit_ - result.output.size();
            const std::size_t taken = std::min<std::size_t>(room, count);
            result.output.append(buffer_, taken);
            cut_ = taken < count;
        }
    }

private:
    HANDLE pipe_;
    std::size_t limit_;
    OwnedHandle done_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    OVERLAPPED overlapped_{};
    char buffer_[16 * 1024];
    bool pending_ = false;
    bool open_ = true;
    bool cut_ = false;
};

// A pipe of this process's own that nobody else can take first.
std::wstring UniquePipeName()
{
    static std::atomic<unsigned> serial{0};
    return L"\\\\.\\pipe\\orvane-output-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++serial);
}

HANDLE ValidOrNull(HANDLE handle)
{
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

} // namespace

int RunAndWait(const std::string& program, const std::vector<std::string>& arguments, int showState,
               int timeoutMs, const EnvironmentChanges& environment, std::stop_token stop)
{
    std::wstring commandLine;
    if (!BuildCommandLine(program, arguments, commandLine))
        return -1;
    // Without changes the program simply inherits this process's environment.
    std::wstring environmentBlock;
    if (!environment.empty())
        environmentBlock = ChangedEnvironmentBlock(environment);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showState);
    JobRun run;
    if (!run.Start(commandLine, environmentBlock, startup, FALSE, 0))
        return -1;

    const std::stop_callback onStop(stop, [&] { SetEvent(run.Stopped()); });
    const DWORD timeout = timeoutMs < 0 ? 0 : static_cast<DWORD>(timeoutMs);
    WaitForInputIdle(run.Process(), timeout);
    const HANDLE waited[] = {run.Process(), run.Stopped()};
    return run.End(WaitForMultipleObjects(2, waited, FALSE, timeout) == WAIT_OBJECT_0);
}

ProgramOutput RunForOutput(const std::string& program, const std::vector<std::string>& arguments,
                           int timeoutMs, std::size_t outputLimit,
                           const EnvironmentChanges& environment, std::stop_token stop)
{
    ProgramOutput result;
    std::wstring commandLine;
    if (!BuildCommandLine(program, arguments, commandLine))
        return result;
    std::wstring environmentBlock;
    if (!environment.empty())
        environmentBlock = ChangedEnvironmentBlock(environment);

    const std::wstring pipeName = UniquePipeName();
    const OwnedHandle readEnd(ValidOrNull(CreateNamedPipeW(
        pipeName.c_str(),
        PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
        64 * 1024, 0, nullptr)));
    if (!readEnd.Get())
        return result;
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    OwnedHandle writeEnd(ValidOrNull(CreateFileW(pipeName.c_str(), GENERIC_WRITE, 0, &inheritable,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    const OwnedHandle nul(ValidOrNull(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                                  OPEN_EXISTING, 0, nullptr)));
    if (!writeEnd.Get() || !nul.Get())
        return result;

    // The program inherits these two handles and no other of ours.
    HANDLE inherited[] = {writeEnd.Get(), nul.Get()};
    SIZE_T listSize = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<char> listBytes(listSize);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBytes.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &listSize))
        return result;
    const bool listed = UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                  inherited, sizeof inherited, nullptr, nullptr);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.StartupInfo.wShowWindow = static_cast<WORD>(ShowHidden);
    startup.StartupInfo.hStdInput = nul.Get();
    startup.StartupInfo.hStdOutput = writeEnd.Get();
    startup.StartupInfo.hStdError = nul.Get();
    startup.lpAttributeList = list;
    JobRun run;
    const bool started = listed && run.Start(commandLine, environmentBlock, startup.StartupInfo,
                                             TRUE, EXTENDED_STARTUPINFO_PRESENT);
    DeleteProcThreadAttributeList(list);
    // Only the program writes: the end of the output comes when its copy is closed.
    writeEnd.Reset(nullptr);
    if (!started)
        return result;
    result.started = true;

    const std::stop_callback onStop(stop, [&] { SetEvent(run.Stopped()); });
    OutputReader reader(readEnd.Get(), outputLimit);
    reader.Take(result);
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max(timeoutMs, 0));
    bool endedByItself = false;
    while (!reader.Cut()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            break;
        const HANDLE waited[] = {run.Process(), run.Stopped(), reader.Done()};
        const DWORD woken = WaitForMultipleObjects(reader.Pending() ? 3 : 2, waited, FALSE,
                                                   static_cast<DWORD>(deadline - now));
        if (woken == WAIT_OBJECT_0 + 2) {
            reader.Take(result);
            continue;
        }
        endedByItself = woken == WAIT_OBJECT_0;
        break;
    }
    result.exitCode = run.End(endedByItself && !reader.Cut());
    // What it wrote before it ended is still in the pipe, and with the job ended every writer
    // has gone, so that the output ends soon.
    while (endedByItself && reader.Pending() &&
           WaitForSingleObject(reader.Done(), 1000) == WAIT_OBJECT_0)
        reader.Take(result);
    result.outputCut = reader.Cut();
    return result;
}

} // namespace orvane::platform
