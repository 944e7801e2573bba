#pragma once

#include <functional>

namespace orvane::test {

enum class ChildRights { Same, Unprivileged };

// Forks a child that runs body and ends at once with body's result as its exit code, leaving the
// parent's temporary folders alone. An Unprivileged child started by root first becomes the user
// nobody, so that file permissions are refused for real. Gives the child's process id, -1 when
// fork failed.
int StartChild(const std::function<int()>& body, ChildRights rights = ChildRights::Same);

// The child's exit code; -1 when it could not be waited for or ended abnormally, 125 when it could
// not give up its rights.
int WaitForChild(int processId);

inline int RunInChild(const std::function<int()>& body, ChildRights rights = ChildRights::Same)
{
    return WaitForChild(StartChild(body, rights));
}

} // namespace orvane::test
