#include "elements/ElementSet.h"

#include <cstdio>

namespace orvane {

namespace {

std::string Columns(std::string_view line, std::size_t first, std::size_t count)
{
    if (line.size() < first)
        return {};
    return std::string(line.substr(first - 1, count));
}

} // namespace

std::string CatalogueNumberText(std::string_view elementLine)
{
    return Columns(elementLine, 3, 5);
}

std::string EpochText(std::string_view line1)
{
    return Columns(line1, 19, 14);
}

std::string FormatCatalogueNumber(int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.5d", number);
    return text;
}

std::string_view TrimControl(std::string_view text)
{
    auto isBlankOrControl = [](char ch) { return static_cast<unsigned char>(ch) <= 32; };
    while (!text.empty() && isBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

void BlankControlCharacters(std::span<char> name)
{
    for (char& ch : name) {
        if (static_cast<unsigned char>(ch) < 32 || ch == 127)
            ch = ' ';
    }
}

} // namespace orvane
