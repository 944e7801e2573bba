#include "support/ShellQuoted.h"

namespace orvane::test {

std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char ch : text)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

} // namespace orvane::test
