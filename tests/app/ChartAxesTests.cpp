#include "ChartAxes.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

double Ms(const char* iso)
{
    return static_cast<double>(
        QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch());
}

TEST(ChartAxesTest, HeightTicksTakeTheFinestRoundStepThatFits)
{
    const struct {
        double low, high;
        int maxTicks;
        std::vector<double> ticks;
    } cases[] = {
        {408.1, 426.3, 8, {410, 415, 420, 425}}, // 2 km would give 9
        {0, 1, 5, {0, 0.5, 1}},                  // the ends themselves are ticks
        {35780.4, 35792, 6, {35782, 35784, 35786, 35788, 35790, 35792}}, // a geostationary orbit
        {0.31, 0.4, 1, {0.4}}, // a range narrower than the step first tried
        {0, 1, 1, {0}},
        {415, 415, 4, {}}, // no range
        {420, 410, 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high << " in " << c.maxTicks);
        const std::vector<double> ticks = HeightTicks(c.low, c.high, c.maxTicks);
        ASSERT_EQ(ticks.size(), c.ticks.size());
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9);
    }
}

TEST(ChartAxesTest, TimeTicksFallOnRoundCalendarTimesLabelledAsFinelyAsTheStep)
{
    // Labels ten pixels a character: the finer the step, the longer its labels.
    const auto labelWidth = [](const QString& format) { return 10.0 * format.size(); };
    const struct {
        const char *first, *last;
        double widthPx;
        QStringList labels;
    } cases[] = {
        // Seven months: every month would be 7 labels, so every other one from January.
        {"2024-12-10T06:02:00Z",
         "2025-07-23T19:45:00Z",
         420,
         {"2025-01", "2025-03", "2025-05", "2025-07"}},
        // Months across the turn of a year.
        {"2025-11-15T00:00:00Z", "2026-02-10T00:00:00Z", 280, {"2025-12", "2026-01", "2026-02"}},
        // Years, every other one counted from an even year.
        {"2017-12-20T00:00:00Z",
         "2026-03-19T03:06:00Z",
         200,
         {"2018", "2020", "2022", "2024", "2026"}},
        // Dates alone are short enough for every other day, where labels with the time of day
        // would allow only a tick a week.
        {"2025-01-10T00:00:00Z",
         "2025-01-26T00:00:00Z",
         900,
         {"2025-01-10", "2025-01-12", "2025-01-14", "2025-01-16", "2025-01-18", "2025-01-20",
          "2025-01-22", "2025-01-24", "2025-01-26"}},
        // A day and a half, zoomed in on a reboost: six-hourly, with the time of day.
        {"2025-01-11T18:40:00Z",
         "2025-01-13T10:00:00Z",
         960,
         {"2025-01-12 00:00", "2025-01-12 06:00", "2025-01-12 12:00", "2025-01-12 18:00",
          "2025-01-13 00:00", "2025-01-13 06:00"}},
        {"2025-01-12T09:54:10Z",
         "2025-01-12T09:57:30Z",
         480,
         {"2025-01-12 09:55", "2025-01-12 09:56", "2025-01-12 09:57"}},
        {"2025-01-12T09:54:00Z", "2025-01-12T09:54:00Z", 480, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " to " + c.last);
        const TimeTicks ticks = TimeAxisTicks(Ms(c.first), Ms(c.last), c.widthPx, labelWidth);
        QStringList labels;
        for (const double ms : ticks.ms)
            labels << QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), QTimeZone::utc())
                          .toString(ticks.format);
        EXPECT_EQ(labels, c.labels);
    }
}

// A view zoomed or dragged far out of any history gets no ticks, at once: such a range once kept
// the window drawing for ever.
TEST(ChartAxesTest, TimeTicksOfARangeFarBeyondAnyCalendarAreNone)
{
    const auto labelWidth = [](const QString& format) { return 10.0 * format.size(); };
    const double ranges[][2] = {{1.1e19, 1.6e20}, {-1.6e20, 1.7e12}, {1.7e12, 1e15}};
    for (const auto& range : ranges)
        EXPECT_TRUE(TimeAxisTicks(range[0], range[1], 600, labelWidth).ms.empty()) << range[0];
}

TEST(ChartAxesTest, MappingPutsTimeToTheRightAndHeightUpwardsAndReadsTimeBack)
{
    const ChartMapping mapping{QRectF(50, 20, 400, 200), 1000, 5000, 400, 420};
    EXPECT_EQ(mapping.ToPixel(1000, 400), QPointF(50, 220));
    EXPECT_EQ(mapping.ToPixel(5000, 420), QPointF(450, 20));
    EXPECT_EQ(mapping.ToPixel(3000, 415), QPointF(250, 70));
    EXPECT_DOUBLE_EQ(mapping.TimeAt(250), 3000);
    EXPECT_DOUBLE_EQ(mapping.TimeAt(mapping.ToPixel(1234.5, 401).x()), 1234.5);
    EXPECT_DOUBLE_EQ(mapping.MsPerPixel(), 10);
}

} // namespace
} // namespace orvane::test
