#pragma once

#include <string>

namespace orvane::test {

// text as one word of a POSIX shell command line, whatever it holds.
std::string ShellQuoted(const std::string& text);

} // namespace orvane::test
