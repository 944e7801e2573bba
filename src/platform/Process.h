#pragma once

#include <string>
#include <vector>

namespace orvane::platform {

// Window show states a started program is given (as Windows numbers them).
constexpr int ShowHidden = 0;
constexpr int ShowNormal = 1;

// Starts program (a full path, no shell and no search of PATH) with the arguments,
// waits for it to end and returns its exit code. At the time-out the program is killed and
// reaped. -1 when it cannot be started, timed out, or the wait failed.
// On Windows the command line is built with every element quoted as needed, the program
// path always quoted, and the wait first lets a windowed program become idle for input.
int RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
               int showState, int timeoutMs);

} // namespace orvane::platform
