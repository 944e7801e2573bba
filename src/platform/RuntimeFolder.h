#pragma once

#include <string>

namespace orvane::platform {

// A folder for the sockets and locks that the window system's libraries keep while the program
// runs, for a session that names none (XDG_RUNTIME_DIR unset, as under cron): a folder of the
// user's own in the temporary folder, readable by the user only (mode 0700), created when
// missing and reused by later runs. Empty when the system keeps no such folders (Windows), or
// when the folder exists but belongs to somebody else or cannot be made private.
std::string PrivateRuntimeFolder();

} // namespace orvane::platform
