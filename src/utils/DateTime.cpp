#include "utils/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace orvane {

namespace {

constexpr std::int64_t MillisecondsPerDay = 86'400'000;

constexpr std::chrono::sys_days DayZero =
    std::chrono::year{1899} / std::chrono::December / std::chrono::day{30};

// True when pattern continues with token at pos, letters compared without regard to case.
bool TokenAt(std::string_view pattern, std::size_t pos, std::string_view token)
{
    if (pattern.size() - pos < token.size())
        return false;
    for (std::size_t i = 0; i < token.size(); ++i)
        if ((pattern[pos + i] | 0x20) != token[i])
            return false;
    return true;
}

std::string TwoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

TDateTime EncodeDateTime(const platform::CalendarTime& fields)
{
    using namespace std::chrono;
    const sys_days date = year{fields.year} / month{static_cast<unsigned>(fields.month)} /
                          day{static_cast<unsigned>(fields.day)};
    const std::int64_t timeOfDay = fields.hour * 3'600'000LL + fields.minute * 60'000LL +
                                   fields.second * 1000LL + fields.millisecond;
    return static_cast<double>((date - DayZero).count()) +
           static_cast<double>(timeOfDay) / MillisecondsPerDay;
}

platform::CalendarTime DecodeDateTime(TDateTime value)
{
    using namespace std::chrono;
    // Rounded to the nearest millisecond, the resolution every date-time is made with.
    const std::int64_t total = std::llround(value * MillisecondsPerDay);
    std::int64_t days = total / MillisecondsPerDay;
    std::int64_t timeOfDay = total % MillisecondsPerDay;
    if (timeOfDay < 0) {
        timeOfDay += MillisecondsPerDay;
        --days;
    }
    const year_month_day date{DayZero + std::chrono::days{days}};
    platform::CalendarTime fields;
    fields.year = static_cast<int>(date.year());
    fields.month = static_cast<int>(static_cast<unsigned>(date.month()));
    fields.day = static_cast<int>(static_cast<unsigned>(date.day()));
    fields.hour = static_cast<int>(timeOfDay / 3'600'000);
    fields.minute = static_cast<int>(timeOfDay / 60'000 % 60);
    fields.second = static_cast<int>(timeOfDay / 1000 % 60);
    fields.millisecond = static_cast<int>(timeOfDay % 1000);
    return fields;
}

TDateTime NowUTC()
{
    return EncodeDateTime(platform::SystemTimeUtc());
}

const FormatSettings& EnglishFormatSettings()
{
    static const FormatSettings english{
        {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}, ":"};
    return english;
}

const FormatSettings& UserFormatSettings()
{
    static const FormatSettings user = platform::UserLocaleTimeFormat();
    return user;
}

std::string FormatDateTime(std::string_view pattern, TDateTime value,
                           const FormatSettings& settings)
{
    const platform::CalendarTime fields = DecodeDateTime(value);
    std::string text;
    for (std::size_t i = 0; i < pattern.size();) {
        if (TokenAt(pattern, i, "mmm")) {
            text += settings.shortMonthNames[fields.month - 1];
            i += 3;
        } else if (TokenAt(pattern, i, "dd")) {
            text += TwoDigits(fields.day);
            i += 2;
        } else if (TokenAt(pattern, i, "hh")) {
            text += TwoDigits(fields.hour);
            i += 2;
        } else if (TokenAt(pattern, i, "nn")) {
            text += TwoDigits(fields.minute);
            i += 2;
        } else if (TokenAt(pattern, i, "ss")) {
            text += TwoDigits(fields.second);
            i += 2;
        } else if (pattern[i] == ':') {
            text += settings.timeSeparator;
            ++i;
        } else {
            text += pattern[i++];
        }
    }
    return text;
}

} // namespace orvane
