#include "elements/EpochInstant.h"

#include <cmath>
#include <cstdio>

namespace orvane {

namespace {

constexpr int TicksPerDay = 100'000'000;
constexpr int FractionDigits = 8;

constexpr std::chrono::sys_days DayZero =
    std::chrono::year{1899} / std::chrono::December / std::chrono::day{30};

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// The value of the digits; the caller has checked that they are digits.
int DigitsValue(std::string_view digits)
{
    int value = 0;
    for (char ch : digits)
        value = value * 10 + (ch - '0');
    return value;
}

} // namespace

std::optional<EpochInstant> TleEpochInstant(std::string_view field)
{
    while (!field.empty() && field.front() == ' ')
        field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ')
        field.remove_suffix(1);

    const std::string_view whole = field.substr(0, field.find('.'));
    std::string_view fraction;
    if (whole.size() < field.size())
        fraction = field.substr(whole.size() + 1);
    const auto allDigits = [](std::string_view text) {
        for (char ch : text)
            if (!IsDigit(ch))
                return false;
        return true;
    };
    if (whole.size() != 5 || fraction.size() > FractionDigits || !allDigits(whole) ||
        !allDigits(fraction))
        return std::nullopt;

    const int twoDigitYear = DigitsValue(whole.substr(0, 2));
    const std::chrono::year year{twoDigitYear >= 57 ? 1900 + twoDigitYear : 2000 + twoDigitYear};
    const int dayOfYear = DigitsValue(whole.substr(2));
    const int daysInYear = year.is_leap() ? 366 : 365;
    if (dayOfYear < 1 || dayOfYear > daysInYear)
        return std::nullopt;

    int ticks = DigitsValue(fraction);
    for (std::size_t digits = fraction.size(); digits < FractionDigits; ++digits)
        ticks *= 10;
    const std::chrono::sys_days newYear = year / std::chrono::January / std::chrono::day{1};
    return EpochInstant(newYear + std::chrono::days{dayOfYear - 1}) + EpochTick{ticks};
}

EpochInstant InstantOf(TDateTime moment)
{
    const double days = std::floor(moment);
    const auto ticks = std::llround((moment - days) * TicksPerDay);
    return EpochInstant(DayZero + std::chrono::days{static_cast<std::int64_t>(days)}) +
           EpochTick{ticks};
}

std::string IsoUtcText(EpochInstant instant)
{
    using namespace std::chrono;
    const sys_days day = floor<days>(instant);
    const year_month_day date{day};
    const hh_mm_ss time{floor<seconds>(instant - day)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

} // namespace orvane
