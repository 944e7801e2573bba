#pragma once

#include <ostream>
#include <string>
#include <vector>

// The command line that drives the core without the window: the settings commands, the help and
// the version. Anything else opens the window.
namespace orvane {

// True when the arguments (the program's own path not among them) are a command rather than the
// window's switches: the first begins with "--", or asks for help as "-h", "-?", "/?" or "/h".
bool IsCommand(const std::vector<std::string>& arguments);

// Carries out the command and returns the program's exit status: 0 done, 1 the settings could
// not be read or written, 2 a command, name or value that is wrong, said in one line on err.
int RunCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace orvane
