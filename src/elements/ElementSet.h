#pragma once

#include <span>
#include <string>
#include <string_view>

namespace orvane {

// One satellite's element set: its name (the name line, or the name alone where so said) and its
// two element lines, without line ends.
struct ElementSet {
    std::string name;
    std::string line1;
    std::string line2;

    bool operator==(const ElementSet&) const = default;
};

constexpr int LowestCatalogueNumber = 900;
constexpr int HighestCatalogueNumber = 99999;

// Characters 3 to 7 of an element line (fewer when the line is shorter).
std::string CatalogueNumberText(std::string_view elementLine);

// Characters 19 to 32 of an element line 1 (fewer when the line is shorter).
std::string EpochText(std::string_view line1);

// Five digits with leading zeros: 5 gives "00005".
std::string FormatCatalogueNumber(int number);

// The text without its leading and trailing characters of code 32 or below (a view into it).
std::string_view TrimControl(std::string_view text);

// Turns the control characters of a name (codes below 32, and DEL) into blanks, so that a name
// from an answer carries no line break or terminal escape sequence into a file.
void BlankControlCharacters(std::span<char> name);

} // namespace orvane
