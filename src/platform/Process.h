#pragma once

#include <cstddef>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace orvane::platform {

// Window show states a started program is given (as Windows numbers them).
constexpr int ShowHidden = 0;
constexpr int ShowNormal = 1;

// Variables a started program gets on top of this process's own, each as (name, value); a name
// this process has already is replaced.
using EnvironmentChanges = std::vector<std::pair<std::string, std::string>>;

// Starts program (a full path, no shell and no search of PATH) with the arguments and the
// environment changes, waits for it to end and returns its exit code. The program runs in a
// process group (a job on Windows) of its own: at the time-out, or at once when a stop is
// requested through stop, the whole group is killed and the program reaped; whatever it leaves
// running when it ends is killed then too. -1 when it cannot be started, timed out, was
// stopped, or the wait failed.
// A value that other users must not see (a password) belongs in the environment, which only the
// same user can read, never in the arguments, which anyone can list.
// On Windows the command line is built with every element quoted as needed, the program
// path always quoted, and the wait first lets a windowed program become idle for input.
int RunAndWait(const std::string& program, const std::vector<std::string>& arguments, int showState,
               int timeoutMs, const EnvironmentChanges& environment = {},
               std::stop_token stop = {});

// What a program run for its output gave.
struct ProgramOutput {
    bool started = false;   // false when it could not be started
    int exitCode = -1;      // as RunAndWait gives it
    std::string output;     // what it wrote to its standard output, at most the limit
    bool outputCut = false; // it wrote more, and was ended with its group at the limit
};

// Runs program hidden as RunAndWait does, reading what it writes to its standard output through
// a pipe (never a file); its standard error goes nowhere. Once it has written more than
// outputLimit bytes it is ended with its group, however fast it writes.
ProgramOutput RunForOutput(const std::string& program, const std::vector<std::string>& arguments,
                           int timeoutMs, std::size_t outputLimit,
                           const EnvironmentChanges& environment = {}, std::stop_token stop = {});

} // namespace orvane::platform
