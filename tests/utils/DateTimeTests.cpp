#include "utils/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>

namespace orvane {
namespace {

using platform::CalendarTime;

TEST(DateTime, EncodesDaysSinceDayZeroWithTheTimeAsFraction)
{
    const std::pair<CalendarTime, TDateTime> cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
        {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
        {{2000, 1, 1, 6, 0, 0, 0}, 36526.25},
        {{2024, 1, 1, 12, 0, 0, 0}, 45292.5},
        {{2024, 2, 29, 18, 0, 0, 0}, 45351.75},
        {{2024, 1, 1, 0, 0, 0, 1}, 45292.0 + 1.0 / 86'400'000},
    };
    for (const auto& [fields, value] : cases)
        EXPECT_DOUBLE_EQ(EncodeDateTime(fields), value) << value;
}

TEST(DateTime, DecodeGivesBackEveryMillisecond)
{
    const CalendarTime moments[] = {
        {1899, 12, 30, 0, 0, 0, 0},   {2024, 1, 1, 12, 0, 0, 0},    {2024, 2, 29, 23, 59, 59, 999},
        {2023, 12, 31, 0, 0, 0, 1},   {2038, 1, 19, 3, 14, 7, 500}, {2099, 12, 31, 23, 59, 59, 999},
        {2024, 6, 15, 13, 27, 41, 3},
    };
    for (const CalendarTime& t : moments) {
        const CalendarTime back = DecodeDateTime(EncodeDateTime(t));
        EXPECT_EQ(
            (std::vector<int>{back.year, back.month, back.day, back.hour, back.minute, back.second,
                              back.millisecond}),
            (std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}));
    }
}

const TDateTime FifthOfFebruary = EncodeDateTime({2024, 2, 5, 7, 8, 9, 999});

TEST(NowUTC, FollowsTheSystemClock)
{
    using namespace std::chrono;
    const double expected =
        duration<double, days::period>(system_clock::now() - sys_days{1899y / 12 / 30}).count();
    EXPECT_NEAR(NowUTC(), expected, 5.0 / 86400);
}

TEST(FormatDateTime, LogStampAndShortStampInEnglish)
{
    EXPECT_EQ(FormatDateTime("mmm-dd hh:nn:ss: ", FifthOfFebruary, EnglishFormatSettings()),
              "Feb-05 07:08:09: ");
    EXPECT_EQ(FormatDateTime("mmm-dd hh:nn", EncodeDateTime({2024, 12, 31, 23, 59, 0, 0}),
                             EnglishFormatSettings()),
              "Dec-31 23:59");
}

#ifdef _WIN32
const char* const Finnish = "fi-FI";
const char* const French = "fr-FR";
#else
const char* const Finnish = "fi_FI.UTF-8";
const char* const French = "fr_FR.UTF-8";
#endif

TEST(FormatDateTime, UsesTheLocalesTimeSeparatorEverywhere)
{
    const auto finnish = platform::NamedLocaleTimeFormat(Finnish);
    if (!finnish)
        GTEST_SKIP() << Finnish << " is not installed";
    EXPECT_EQ(finnish->timeSeparator, ".");
    EXPECT_EQ(FormatDateTime("mmm-dd hh:nn:ss: ", FifthOfFebruary, *finnish),
              "helmi-05 07.08.09. ");
}

TEST(FormatDateTime, UsesTheLocalesMonthNames)
{
    const auto french = platform::NamedLocaleTimeFormat(French);
    if (!french)
        GTEST_SKIP() << French << " is not installed";
    EXPECT_EQ(FormatDateTime("mmm-dd hh:nn", FifthOfFebruary, *french), "f\xC3\xA9vr.-05 07:08");
}

TEST(NamedLocaleTimeFormat, MissingLocaleGivesNothing)
{
    EXPECT_FALSE(platform::NamedLocaleTimeFormat("xx_NOWHERE.UTF-8"));
}

} // namespace
} // namespace orvane
