#pragma once

#include <cstddef>
#include <string_view>

namespace orvane {

// The characters of element line 1 or 2, its check digit last.
inline constexpr std::size_t ElementLineLength = 69;

// The check digit of an element line: the sum of its first 68 characters, a digit counting its
// value, "-" counting 1 and every other character 0, modulo 10. The one rule for every line the
// program writes, judges or keeps.
char ElementLineCheckDigit(std::string_view line);

// Whether the line has the 69 characters of an element line and ends with its check digit.
bool IsSoundElementLine(std::string_view line);

} // namespace orvane
