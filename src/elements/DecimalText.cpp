#include "elements/DecimalText.h"

namespace orvane {

namespace {

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// Adds one to a string of decimal digits.
std::string Incremented(std::string digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return digits;
        }
        *it = '0';
    }
    return "1" + digits;
}

} // namespace

std::optional<DecimalText> ParseDecimal(std::string_view text)
{
    DecimalText number;
    std::size_t p = 0;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        number.negative = text[p++] == '-';

    // The mantissa's digits, each counted before or after the point.
    std::string mantissa;
    int integerDigits = 0;
    bool seenPoint = false;
    for (; p < text.size(); ++p) {
        if (IsDigit(text[p])) {
            mantissa += text[p];
            integerDigits += seenPoint ? 0 : 1;
        } else if (text[p] == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (mantissa.empty())
        return std::nullopt;

    int exponent = 0;
    if (p < text.size() && (text[p] == 'E' || text[p] == 'e')) {
        ++p;
        bool negativeExponent = false;
        if (p < text.size() && (text[p] == '+' || text[p] == '-'))
            negativeExponent = text[p++] == '-';
        const std::size_t first = p;
        for (; p < text.size() && IsDigit(text[p]) && p - first < 3; ++p)
            exponent = exponent * 10 + (text[p] - '0');
        if (p == first)
            return std::nullopt;
        exponent = negativeExponent ? -exponent : exponent;
    }
    if (p != text.size())
        return std::nullopt;

    const std::size_t firstSignificant = mantissa.find_first_not_of('0');
    if (firstSignificant == std::string::npos)
        return number;
    const std::size_t lastSignificant = mantissa.find_last_not_of('0');
    number.digits = mantissa.substr(firstSignificant, lastSignificant - firstSignificant + 1);
    number.exponent = integerDigits - static_cast<int>(firstSignificant) + exponent;
    return number;
}

std::string ScaledDigits(const DecimalText& number, int decimals, Rounding rounding)
{
    // The digits in front of the point once the value is scaled, and the first digit behind it.
    const long long kept = static_cast<long long>(number.exponent) + decimals;
    if (number.IsZero() || kept < 0)
        return "0";
    const auto digitCount = static_cast<long long>(number.digits.size());
    if (kept >= digitCount)
        return number.digits + std::string(static_cast<std::size_t>(kept - digitCount), '0');
    std::string result = number.digits.substr(0, static_cast<std::size_t>(kept));
    if (rounding == Rounding::HalfUp && number.digits[static_cast<std::size_t>(kept)] >= '5')
        result = Incremented(std::move(result));
    return result.empty() ? "0" : result;
}

} // namespace orvane
