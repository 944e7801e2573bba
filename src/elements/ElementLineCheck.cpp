#include "elements/ElementLineCheck.h"

namespace orvane {

char ElementLineCheckDigit(std::string_view line)
{
    int sum = 0;
    for (const char ch : line.substr(0, ElementLineLength - 1)) {
        if (ch >= '0' && ch <= '9')
            sum += ch - '0';
        else if (ch == '-')
            sum += 1;
    }
    return static_cast<char>('0' + sum % 10);
}

bool IsSoundElementLine(std::string_view line)
{
    return line.size() == ElementLineLength && line.back() == ElementLineCheckDigit(line);
}

} // namespace orvane
