#include "platform/Process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvane::platform {

namespace {

class SpawnFileActions {
public:
    SpawnFileActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

class SpawnAttributes {
public:
    SpawnAttributes() { posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* Get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
};

// Waits for the child, retrying when a signal interrupts; false when the wait itself failed.
bool WaitBlocking(pid_t child, int& status)
{
    for (;;) {
        if (waitpid(child, &status, 0) == child)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// This process's environment with the changes made; the entries point into environ and changed.
std::vector<char*> ChangedEnvironment(const EnvironmentChanges& environment,
                                      std::vector<std::string>& changed)
{
    for (const auto& [name, value] : environment)
        changed.push_back(name + "=" + value);
    std::vector<char*> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const bool replaced =
            std::any_of(environment.begin(), environment.end(), [&](const auto& variable) {
                const std::string& name = variable.first;
                return std::strncmp(*entry, name.c_str(), name.size()) == 0 &&
                       (*entry)[name.size()] == '=';
            });
        if (!replaced)
            entries.push_back(*entry);
    }
    for (std::string& entry : changed)
        entries.push_back(entry.data());
    entries.push_back(nullptr);
    return entries;
}

// Takes a started program's standard output from the read end of its pipe, up to a limit.
class OutputReader {
public:
    OutputReader(int fd, std::size_t limit) : fd_(fd), limit_(limit) {}
    ~OutputReader() { close(fd_); }
    OutputReader(const OutputReader&) = delete;
    OutputReader& operator=(const OutputReader&) = delete;

    int Fd() const { return open_ ? fd_ : -1; }
    bool Cut() const { return cut_; }

    // Takes what is there without waiting; gives up once more than the limit came.
    void TakeAvailable(ProgramOutput& result)
    {
        char buffer[16 * 1024];
        while (open_ && !cut_) {
            const ssize_t count = read(fd_, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0) {
                // The end of the output, or nothing there now (EAGAIN).
                open_ = count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
                return;
            }
            const std::size_t room = limit_ - result.output.size();
            const std::size_t taken = std::min(room, static_cast<std::size_t>(count));
            result.output.append(buffer, taken);
            cut_ = taken < static_cast<std::size_t>(count);
        }
    }

private:
    int fd_;
    std::size_t limit_;
    bool open_ = true;
    bool cut_ = false;
};

// Starts program in a process group of its own; 0 when it cannot be started.
pid_t StartInOwnGroup(const std::string& program, const std::vector<std::string>& arguments,
                      const EnvironmentChanges& environment, SpawnFileActions& actions)
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Like a Windows start without handle inheritance: the program gets no descriptor of ours
    // beyond the standard three.
    posix_spawn_file_actions_addclosefrom_np(actions.Get(), STDERR_FILENO + 1);
#endif
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // A group of its own, so that whatever the program starts can be ended with it.
    SpawnAttributes attributes;
    posix_spawnattr_setflags(attributes.Get(), POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(attributes.Get(), 0);

    std::vector<std::string> changed;
    std::vector<char*> envp = ChangedEnvironment(environment, changed);

    pid_t child = 0;
    // posix_spawn, not posix_spawnp: the program is a path and PATH is never searched.
    if (posix_spawn(&child, program.c_str(), actions.Get(), attributes.Get(), argv.data(),
                    envp.data()) != 0)
        return 0;
    return child;
}

// Waits until the started program ends, the time-out passes, a stop is requested or (with a
// reader) it wrote more than the reader takes; then ends the program's whole group and reaps
// the program. Its exit code; -1 when it did not end by itself with one.
int WatchAndEnd(pid_t child, int timeoutMs, const std::stop_token& stop, OutputReader* reader,
                ProgramOutput* result)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto pause = std::chrono::milliseconds(1);
    bool ended = false;
    for (;;) {
        // WNOWAIT leaves the ended program unreaped, so that its process ID, the group's, cannot
        // go to another process before the group is ended below.
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
            if (info.si_pid == child) {
                ended = true;
                break;
            }
        } else if (errno != EINTR) {
            // The wait failed; stop the program all the same so that it does not run on unseen.
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline || stop.stop_requested())
            break;
        const auto wait = std::min<std::chrono::steady_clock::duration>(pause, deadline - now);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
        if (reader && reader->Fd() >= 0) {
            // Output wakes the wait early, so that a writing program is never held up long.
            pollfd output{reader->Fd(), POLLIN, 0};
            poll(&output, 1,
                 static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
            reader->TakeAvailable(*result);
            if (reader->Cut())
                break;
        } else {
            std::this_thread::sleep_for(wait);
        }
    }
    // What the program left running ends with it, as on a time-out or a stop.
    killpg(child, SIGKILL);
    int status = 0;
    if (!WaitBlocking(child, status) || !ended)
        return -1;
    // What it wrote before it ended is still in the pipe.
    if (reader)
        reader->TakeAvailable(*result);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int RunAndWait(const std::string& program, const std::vector<std::string>& arguments, int showState,
               int timeoutMs, const EnvironmentChanges& environment, std::stop_token stop)
{
    SpawnFileActions actions;
    if (showState == ShowHidden) {
        // Nothing to show it in: a hidden program neither reads nor writes the terminal.
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            posix_spawn_file_actions_addopen(actions.Get(), fd, "/dev/null",
                                             fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    }
    const pid_t child = StartInOwnGroup(program, arguments, environment, actions);
    if (child == 0)
        return -1;
    return WatchAndEnd(child, timeoutMs, stop, nullptr, nullptr);
}

ProgramOutput RunForOutput(const std::string& program, const std::vector<std::string>& arguments,
                           int timeoutMs, std::size_t outputLimit,
                           const EnvironmentChanges& environment, std::stop_token stop)
{
    ProgramOutput result;
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0)
        return result;
    OutputReader reader(ends[0], outputLimit);
    fcntl(ends[0], F_SETFL, O_NONBLOCK);

    SpawnFileActions actions;
    posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.Get(), ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(actions.Get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const pid_t child = StartInOwnGroup(program, arguments, environment, actions);
    // Only the program writes: its end of the output comes when the program's copy is closed.
    close(ends[1]);
    if (child == 0)
        return result;
    result.started = true;
    result.exitCode = WatchAndEnd(child, timeoutMs, stop, &reader, &result);
    result.outputCut = reader.Cut();
    return result;
}

} // namespace orvane::platform
