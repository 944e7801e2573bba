#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// A number as the element-set service writes it in its CSV answers (".1845686", "-.22483E-4",
// "-1.6E-7", "0", "14.61197239"), kept as its decimal digits: rounding and cutting work on these,
// never on a binary double, so that the last digit comes out as the service's own.
//
// The value is 0.digits times ten to the power exponent; digits holds no leading zero, and no
// digits at all stand for zero.
struct DecimalText {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
};

// Reads an optional sign, digits with at most one decimal point (at least one digit), and an
// optional exponent of "E" or "e", an optional sign and one to three digits; nothing else.
std::optional<DecimalText> ParseDecimal(std::string_view text);

enum class Rounding { HalfUp, Cut };

// The magnitude times ten to the power decimals, rounded half up or cut to an integer, as its
// decimal digits without leading zeros ("0" for zero).
std::string ScaledDigits(const DecimalText& number, int decimals, Rounding rounding);

} // namespace orvane
