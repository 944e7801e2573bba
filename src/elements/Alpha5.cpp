#include "elements/Alpha5.h"

#include <algorithm>
#include <cstdio>

namespace orvane {

namespace {

// The letters in their order: I and O are left out, for they read like 1 and 0.
constexpr std::string_view Letters = "ABCDEFGHJKLMNPQRSTUVWXYZ";

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

} // namespace

std::optional<int> ParseAlpha5(std::string_view field)
{
    if (field.size() != 5 || !std::all_of(field.begin() + 1, field.end(), IsDigit))
        return std::nullopt;
    int high = 0;
    if (IsDigit(field[0])) {
        high = field[0] - '0';
    } else {
        const std::size_t letter = Letters.find(field[0]);
        if (letter == std::string_view::npos)
            return std::nullopt;
        high = 10 + static_cast<int>(letter);
    }
    int low = 0;
    for (char ch : field.substr(1))
        low = low * 10 + (ch - '0');
    return high * 10000 + low;
}

std::optional<std::string> FormatAlpha5(int number)
{
    if (number < 0 || number > HighestAlpha5Number)
        return std::nullopt;
    char text[8];
    std::snprintf(text, sizeof text, "%.5d", number % 100000);
    if (number >= 100000)
        text[0] = Letters[static_cast<std::size_t>(number / 10000 - 10)];
    return std::string(text);
}

} // namespace orvane
