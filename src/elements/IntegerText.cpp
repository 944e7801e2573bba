#include "elements/IntegerText.h"

#include <limits>

namespace orvane {

namespace {

int DigitValue(char ch, int base)
{
    int value = -1;
    if (ch >= '0' && ch <= '9')
        value = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
        value = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
        value = ch - 'A' + 10;
    return value < base ? value : -1;
}

} // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text)
{
    std::size_t p = 0;
    while (p < text.size() && text[p] == ' ')
        ++p;

    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';

    int base = 10;
    if (text.substr(p, 2) == "0x" || text.substr(p, 2) == "0X") {
        base = 16;
        p += 2;
    } else if (p < text.size() && (text[p] == '$' || text[p] == 'x' || text[p] == 'X')) {
        base = 16;
        p += 1;
    }

    // Fits in 32 bits: the signed range, so "-2147483648" is a number and "$FFFFFFFF" is not.
    const std::int64_t limit =
        negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                 : std::numeric_limits<std::int32_t>::max();
    if (p == text.size())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (; p < text.size(); ++p) {
        int digit = DigitValue(text[p], base);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t ParseIntegerOr(std::string_view text, std::int32_t fallback)
{
    return ParseInteger(text).value_or(fallback);
}

} // namespace orvane
