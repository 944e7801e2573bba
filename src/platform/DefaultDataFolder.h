#pragma once

#include <functional>
#include <string>

namespace orvane::platform {

// The value of an environment variable; empty when it is not set.
using EnvironmentVariable = std::function<std::string(const std::string& name)>;

// The folder for the program's files when neither the user nor a sibling program has chosen one:
// programFolder (ending in a delimiter), where a copy unpacked anywhere keeps everything together.
// When this process cannot create files in programFolder (installed for everybody, as in
// /usr/local/bin/ or C:\Program Files\), it is the user's data folder of the program instead,
// created when missing: on Windows %LOCALAPPDATA%\Orvane\; elsewhere $XDG_DATA_HOME/orvane/ or
// else $HOME/.local/share/orvane/, readable by the user only. programFolder stays when no
// variable names an absolute folder or the data folder cannot be created.
std::string DefaultDataFolder(const std::string& programFolder,
                              const EnvironmentVariable& environment);

} // namespace orvane::platform
