#pragma once

#include <string_view>

namespace orvane {

// The check digit of an element line: the sum of its first 68 characters, a digit counting its
// value, "-" counting 1 and every other character 0, modulo 10.
int ElementLineChecksum(std::string_view line);

// Whether the line has the 69 characters of an element line and ends with its check digit.
bool IsSoundElementLine(std::string_view line);

} // namespace orvane
