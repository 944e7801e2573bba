#include "archive/ElementLineCheck.h"

#include <cstddef>

namespace orvane {

namespace {
constexpr std::size_t ElementLineLength = 69;
}

int ElementLineChecksum(std::string_view line)
{
    int sum = 0;
    for (const char ch : line.substr(0, ElementLineLength - 1)) {
        if (ch >= '0' && ch <= '9')
            sum += ch - '0';
        else if (ch == '-')
            sum += 1;
    }
    return sum % 10;
}

bool IsSoundElementLine(std::string_view line)
{
    return line.size() == ElementLineLength && line.back() == '0' + ElementLineChecksum(line);
}

} // namespace orvane
