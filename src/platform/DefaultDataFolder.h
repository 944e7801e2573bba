#pragma once

#include <functional>
#include <string>

namespace orvane::platform {

// The value of an environment variable; empty when it is not set.
using EnvironmentVariable = std::function<std::string(const std::string& name)>;

// The folder for the program's files when neither the user nor a sibling program has chosen one.
// On Windows programFolder (ending in a delimiter), where a copy unpacked anywhere keeps
// everything together; when this process cannot create files there (installed under
// C:\Program Files\) %LOCALAPPDATA%\Orvane\ instead, created when missing. Elsewhere always the
// user's data folder, $XDG_DATA_HOME/orvane/ or else $HOME/.local/share/orvane/, created when
// missing and readable by the user only: a program built in a source tree would otherwise keep
// the user's files in its build folder, which a clean build deletes. programFolder stays when no
// variable names an absolute folder or the data folder cannot be created.
std::string DefaultDataFolder(const std::string& programFolder,
                              const EnvironmentVariable& environment);

} // namespace orvane::platform
