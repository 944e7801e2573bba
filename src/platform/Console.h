#pragma once

#include <string>
#include <vector>

namespace orvane::platform {

// The program's arguments without its own path, in UTF-8 (on Windows taken from the wide command
// line, so that any character of a folder's name arrives).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Lets a program built as a windowed one answer on the console it was started from, as a console
// program does. On Windows it attaches to the parent's console, for output that is not already
// going somewhere (a file, a pipe), and writes UTF-8 to it; elsewhere there is nothing to do.
void UseParentConsole();

} // namespace orvane::platform
