/*
 * Checks that a requested auto-close delay is kept where a window can be seen and becomes zero on
 * platforms that draw none.
 */
#include "HeadlessPlatform.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(AutoCloseDelayTest, IsWaitedOnlyWhereAWindowCanBeSeen)
{
    const struct {
        const char* platform;
        std::chrono::milliseconds delay;
    } cases[] = {
        {"xcb", 1200ms},    {"wayland", 1200ms}, {"windows", 1200ms},
        {"offscreen", 0ms}, {"minimal", 0ms},    {"minimalegl", 0ms},
    };
    // EXPECT lets the loop go on, so each failing platform is named.
    for (const auto& c : cases)
        EXPECT_EQ(AutoCloseDelayUnder(QString::fromLatin1(c.platform), 1200ms), c.delay)
            << c.platform;
}

} // namespace
