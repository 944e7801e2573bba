#include "platform/UserLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace orvane::platform {
namespace {

// The user's locale is the environment's LC_ALL for the length of the call.
std::optional<LocaleTimeFormat> UserFormatWithLcAll(const char* locale)
{
    if (!NamedLocaleTimeFormat(locale))
        return std::nullopt;
    const char* old = std::getenv("LC_ALL");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("LC_ALL", locale, 1);
    LocaleTimeFormat format = UserLocaleTimeFormat();
    if (saved)
        setenv("LC_ALL", saved->c_str(), 1);
    else
        unsetenv("LC_ALL");
    return format;
}

TEST(UserLocaleTimeFormat, FollowsTheEnvironment)
{
    const auto c = UserFormatWithLcAll("C");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->shortMonthNames[0], "Jan");
    EXPECT_EQ(c->shortMonthNames[11], "Dec");
    EXPECT_EQ(c->timeSeparator, ":");

    // "%H.%M.%S" in Finnish; "%r" (a composite of "%I:%M:%S %p") in American English.
    const std::pair<const char*, std::string> separators[] = {{"fi_FI.UTF-8", "."},
                                                              {"en_US.UTF-8", ":"}};
    for (const auto& [locale, separator] : separators) {
        const auto format = UserFormatWithLcAll(locale);
        if (format) {
            EXPECT_EQ(format->timeSeparator, separator) << locale;
        }
    }
}

TEST(NamedLocaleTimeFormat, MonthNamesComeAsUtf8FromALatin1Locale)
{
    const auto latin1 = NamedLocaleTimeFormat("fr_FR.ISO-8859-1");
    if (!latin1)
        GTEST_SKIP() << "fr_FR.ISO-8859-1 is not installed";
    EXPECT_EQ(latin1->shortMonthNames[1], "f\xC3\xA9vr.");
}

} // namespace
} // namespace orvane::platform
