#pragma once

#include <functional>

namespace orvane::test {

// Runs body in a forked child that first gives up root rights (becomes the user nobody), so that
// file permissions are refused for real even though the tests run as root. The child ends with
// _exit, leaving the parent's temporary folders alone. Gives body's result; -1 when the child
// could not be started or ended abnormally, 125 when it could not drop its rights.
int RunUnprivileged(const std::function<int()>& body);

} // namespace orvane::test
