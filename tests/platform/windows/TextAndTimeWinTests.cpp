#include "platform/AnsiCodePage.h"
#include "platform/UserLocale.h"
#include "utils/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace orvane::platform {
namespace {

TEST(WindowsClock, NowUtcIsTheSystemTime)
{
    using namespace std::chrono;
    const double unixEpoch = 25569.0; // 1 January 1970 as a date-time
    const double expected =
        unixEpoch + duration<double, days::period>(system_clock::now().time_since_epoch()).count();

    EXPECT_NEAR(NowUTC(), expected, 2.0 / 86400.0);
}

// The checks assume a Western European ANSI code page (1252), as Windows in English and most
// Western languages has, and as Wine has under an English or Western Unix locale.
class WindowsAnsiCodePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (AnsiToUtf8("\xFC") != "ü")
            GTEST_SKIP() << "the ANSI code page is not 1252";
    }
};

TEST_F(WindowsAnsiCodePage, ConvertsBothWays)
{
    EXPECT_EQ(Utf8ToAnsi("Zürich €"), "Z\xFCrich \x80");
    EXPECT_EQ(AnsiToUtf8("Z\xFCrich \x80"), "Zürich €");
    EXPECT_EQ(Utf8ToAnsi(""), "");
    EXPECT_EQ(Utf8ToAnsi(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST_F(WindowsAnsiCodePage, CharactersTheCodePageLacksBecomeTheDefaultCharacter)
{
    // "ā" has the look-alike "a" in 1252; it must not silently become one.
    EXPECT_EQ(Utf8ToAnsi("ISS ✓ ā 衛"), "ISS ? ? ?");
}

TEST(WindowsLocale, NamedLocalesGiveTheirMonthNamesAndTimeSeparator)
{
    const auto english = NamedLocaleTimeFormat("en-US");
    ASSERT_TRUE(english.has_value());
    EXPECT_EQ(english->shortMonthNames.front(), "Jan");
    EXPECT_EQ(english->shortMonthNames.back(), "Dec");
    EXPECT_EQ(english->timeSeparator, ":");

    const auto german = NamedLocaleTimeFormat("de-DE");
    ASSERT_TRUE(german.has_value());
    EXPECT_EQ(german->shortMonthNames[2], "Mär");

    EXPECT_FALSE(NamedLocaleTimeFormat("no-such-locale").has_value());
    EXPECT_FALSE(NamedLocaleTimeFormat("").has_value());
}

TEST(WindowsLocale, TheUserLocaleHasTwelveMonthNames)
{
    const LocaleTimeFormat user = UserLocaleTimeFormat();
    for (const std::string& name : user.shortMonthNames)
        EXPECT_FALSE(name.empty());
    EXPECT_FALSE(user.timeSeparator.empty());
}

} // namespace
} // namespace orvane::platform
