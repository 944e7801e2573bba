#include "elements/OmmEpoch.h"

#include <cstdio>

namespace orvane {

namespace {

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Reads count digits at position p of text.
std::optional<int> Digits(std::string_view text, std::size_t p, std::size_t count)
{
    if (p + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = p; i < p + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

std::optional<OmmEpoch> ParseOmmEpoch(std::string_view text)
{
    // YYYY-MM-DDThh:mm:ss, then ".f" to ".ffffff" or nothing.
    constexpr std::string_view shape = "0000-00-00T00:00:00";
    if (text.size() < shape.size())
        return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] != '0' && text[i] != shape[i])
            return std::nullopt;
    }
    const auto year = Digits(text, 0, 4);
    const auto month = Digits(text, 5, 2);
    const auto day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2);
    const auto minute = Digits(text, 14, 2);
    const auto second = Digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) || *hour > 23 ||
        *minute > 59 || *second > 59)
        return std::nullopt;

    std::int64_t microsecond = 0;
    const std::string_view fraction = text.substr(shape.size());
    if (!fraction.empty()) {
        const std::size_t digits = fraction.size() - 1;
        if (fraction[0] != '.' || digits < 1 || digits > 6)
            return std::nullopt;
        const auto value = Digits(fraction, 1, digits);
        if (!value)
            return std::nullopt;
        microsecond = *value;
        for (std::size_t i = digits; i < 6; ++i)
            microsecond *= 10;
    }

    OmmEpoch epoch;
    epoch.year = *year;
    epoch.dayOfYear = *day;
    for (int m = 1; m < *month; ++m)
        epoch.dayOfYear += DaysInMonth(*year, m);
    epoch.microsecondOfDay =
        ((*hour * 60LL + *minute) * 60 + *second) * 1'000'000 + microsecond;
    return epoch;
}

std::optional<std::string> TleEpochText(const OmmEpoch& epoch)
{
    // A unit of the eighth decimal of a day is 864 microseconds; exactly half a unit rounds up.
    std::int64_t fraction = (epoch.microsecondOfDay + 432) / 864;
    int year = epoch.year;
    int day = epoch.dayOfYear;
    if (fraction == 100'000'000) {
        fraction = 0;
        if (++day > (IsLeapYear(year) ? 366 : 365)) {
            day = 1;
            ++year;
        }
    }
    if (year < 1957 || year > 2056)
        return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%02d%03d.%08lld", year % 100, day,
                  static_cast<long long>(fraction));
    return std::string(text);
}

} // namespace orvane
