#include "support/ForkedChild.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::test {

namespace {

constexpr int CannotDropRights = 125;
constexpr int BodyThrew = 126;

bool DropRootRights()
{
    if (geteuid() != 0)
        return true;
    const passwd* nobody = getpwnam("nobody");
    return nobody != nullptr && setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 &&
           setuid(nobody->pw_uid) == 0 && geteuid() != 0;
}

} // namespace

int StartChild(const std::function<int()>& body, ChildRights rights)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    if (rights == ChildRights::Unprivileged && !DropRootRights())
        _exit(CannotDropRights);
    try {
        _exit(body());
    } catch (...) {
        _exit(BodyThrew);
    }
}

int WaitForChild(int processId)
{
    int status = 0;
    if (processId < 0 || waitpid(processId, &status, 0) != processId || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace orvane::test
