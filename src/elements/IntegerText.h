#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvane {

// Reads text as a 32-bit integer: leading blanks, an optional sign, then decimal digits, or
// hexadecimal digits after "$", "x", "X", "0x" or "0X", and nothing after the digits.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// ParseInteger, with fallback for text that is no number.
std::int32_t ParseIntegerOr(std::string_view text, std::int32_t fallback);

} // namespace orvane
