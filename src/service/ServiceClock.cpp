#include "service/ServiceClock.h"

#include <array>
#include <cstdio>

namespace orvane {

namespace {

using namespace std::chrono;

// The number of count digits at position p of text; none when one of them is not a digit.
std::optional<int> DigitsAt(std::string_view text, std::size_t p, std::size_t count)
{
    int value = 0;
    for (std::size_t i = p; i < p + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The moment of the date and the time "hh:mm:ss" at position p of text; none when it does not
// exist.
std::optional<ServiceTime> MomentOf(int yearValue, int monthValue, int dayValue,
                                    std::string_view text, std::size_t p)
{
    const auto hour = DigitsAt(text, p, 2);
    const auto minute = DigitsAt(text, p + 3, 2);
    const auto second = DigitsAt(text, p + 6, 2);
    const year_month_day date{year(yearValue), month(static_cast<unsigned>(monthValue)),
                              day(static_cast<unsigned>(dayValue))};
    if (!hour || !minute || !second || text[p + 2] != ':' || text[p + 5] != ':' || !date.ok() ||
        *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    return sys_days(date) + hours(*hour) + minutes(*minute) + seconds(*second);
}

} // namespace

std::optional<ServiceTime> ParseHttpDate(std::string_view text)
{
    // "Wed, 16 Dec 2026 14:02:11 GMT": the one form servers send today.
    constexpr std::string_view shape = "Www, dd Mmm yyyy hh:mm:ss GMT";
    constexpr std::array<std::string_view, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (text.size() != shape.size() || text.substr(3, 2) != ", " || text[7] != ' ' ||
        text[11] != ' ' || text[16] != ' ' || !text.ends_with(" GMT"))
        return std::nullopt;
    const auto day = DigitsAt(text, 5, 2);
    const auto yearValue = DigitsAt(text, 12, 4);
    std::size_t monthIndex = 0;
    while (monthIndex < months.size() && months[monthIndex] != text.substr(8, 3))
        ++monthIndex;
    if (!day || !yearValue || monthIndex == months.size())
        return std::nullopt;
    return MomentOf(*yearValue, static_cast<int>(monthIndex) + 1, *day, text, 17);
}

std::optional<ServiceTime> ParseUtcText(std::string_view text)
{
    constexpr std::string_view shape = "yyyy-mm-dd hh:mm:ss";
    if (text.size() != shape.size() || text[4] != '-' || text[7] != '-' || text[10] != ' ')
        return std::nullopt;
    const auto yearValue = DigitsAt(text, 0, 4);
    const auto monthValue = DigitsAt(text, 5, 2);
    const auto day = DigitsAt(text, 8, 2);
    if (!yearValue || !monthValue || !day)
        return std::nullopt;
    return MomentOf(*yearValue, *monthValue, *day, text, 11);
}

std::string UtcText(ServiceTime time)
{
    const sys_days date = floor<days>(time);
    const year_month_day ymd(date);
    const hh_mm_ss<seconds> clock(time - date);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::string HourAndMinute(ServiceTime time)
{
    return UtcText(time).substr(11, 5);
}

} // namespace orvane
