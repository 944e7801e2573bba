#include "support/SyntheticElementSets.h"

#include "elements/ElementSet.h"

#include <stdexcept>

namespace orvane::test {

namespace {

constexpr std::size_t NameWidth = 24;
constexpr std::size_t SetBytes = NameWidth + 2 + 69 + 2 + 69 + 2;

std::string SetText(const std::string& key, const std::string& name, std::size_t nameWidth,
                    std::string_view epoch)
{
    std::string nameLine = name;
    if (nameLine.size() < nameWidth)
        nameLine.resize(nameWidth, ' ');
    return nameLine + "\r\n" + SyntheticLine1(key, epoch) + "\r\n" + SyntheticLine2(key) + "\r\n";
}

// The line with its last character made the check digit of the characters before it: digits
// count their value, "-" counts 1.
std::string WithCheckDigit(std::string line)
{
    if (line.size() != 69)
        return line;
    int sum = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        sum += line[i] >= '0' && line[i] <= '9' ? line[i] - '0' : line[i] == '-' ? 1 : 0;
    line.back() = static_cast<char>('0' + sum % 10);
    return line;
}

} // namespace

std::string SyntheticLine1(const std::string& key, std::string_view epoch)
{
    return WithCheckDigit("1 " + key + "U 98067A   " + std::string(epoch) +
                          "  .00016717  00000-0  10270-3 0  9990");
}

std::string SyntheticLine2(const std::string& key)
{
    return WithCheckDigit("2 " + key +
                          "  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537");
}

std::string SyntheticElementSet(const std::string& key, const std::string& name,
                                std::string_view epoch)
{
    return SetText(key, name, NameWidth, epoch);
}

std::size_t SyntheticActiveListSets(std::size_t bytes)
{
    return bytes / SetBytes;
}

std::string SyntheticActiveList(std::size_t bytes)
{
    const std::size_t sets = SyntheticActiveListSets(bytes);
    if (sets == 0)
        throw std::invalid_argument("an Active List needs room for one element set");
    std::string text;
    text.reserve(bytes);
    for (std::size_t i = 0; i < sets; ++i) {
        const std::string key = FormatCatalogueNumber(static_cast<int>(i % 99999) + 1);
        const std::size_t width = i + 1 < sets ? NameWidth : NameWidth + bytes % SetBytes;
        text += SetText(key, "SAT " + key, width, SyntheticEpoch);
    }
    return text;
}

} // namespace orvane::test
