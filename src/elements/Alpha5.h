#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The highest catalogue number an element line can carry: Z9999.
constexpr int HighestAlpha5Number = 339999;

// The five characters of an element line's catalogue number field as a number: five digits, or
// one letter for the number's first two digits (A = 10 ... Z = 33, without I and O) and four
// digits, so that "A0000" is 100000. Nothing else is a number here.
std::optional<int> ParseAlpha5(std::string_view field);

// The catalogue number field for a number: five digits with leading zeros below 100000, a letter
// and four digits from 100000 to 339999; none for a negative number or one above 339999.
std::optional<std::string> FormatAlpha5(int number);

} // namespace orvane
