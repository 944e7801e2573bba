#include "platform/Process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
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

} // namespace

int RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
               int showState, int timeoutMs, const EnvironmentChanges& environment,
               std::stop_token stop)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    SpawnFileActions actions;
    if (showState == ShowHidden) {
        // Nothing to show it in: a hidden program neither reads nor writes the terminal.
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            posix_spawn_file_actions_addopen(actions.Get(), fd, "/dev/null",
                                             fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Like a Windows start without handle inheritance: the program gets no descriptor of ours
    // beyond the standard three.
    posix_spawn_file_actions_addclosefrom_np(actions.Get(), STDERR_FILENO + 1);
#endif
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
        return -1;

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
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    // What the program left running ends with it, as on a time-out or a stop.
    killpg(child, SIGKILL);
    int status = 0;
    if (!WaitBlocking(child, status) || !ended)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace orvane::platform
