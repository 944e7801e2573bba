#include "ChartAxes.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double MsPerMinute = 60000.0;
constexpr double MsPerHour = 60 * MsPerMinute;
constexpr double MsPerDay = 24 * MsPerHour;

// A step of the time axis: a fixed span, or a number of calendar months.
struct TimeStep {
    double ms;
    int months;
    const char* format;
};

const char* const MinuteFormat = "yyyy-MM-dd hh:mm";
const TimeStep TimeSteps[] = {
    {MsPerMinute, 0, MinuteFormat},
    {2 * MsPerMinute, 0, MinuteFormat},
    {5 * MsPerMinute, 0, MinuteFormat},
    {10 * MsPerMinute, 0, MinuteFormat},
    {15 * MsPerMinute, 0, MinuteFormat},
    {30 * MsPerMinute, 0, MinuteFormat},
    {MsPerHour, 0, MinuteFormat},
    {2 * MsPerHour, 0, MinuteFormat},
    {3 * MsPerHour, 0, MinuteFormat},
    {6 * MsPerHour, 0, MinuteFormat},
    {12 * MsPerHour, 0, MinuteFormat},
    {MsPerDay, 0, "yyyy-MM-dd"},
    {2 * MsPerDay, 0, "yyyy-MM-dd"},
    {7 * MsPerDay, 0, "yyyy-MM-dd"},
    {14 * MsPerDay, 0, "yyyy-MM-dd"},
    {0, 1, "yyyy-MM"},
    {0, 2, "yyyy-MM"},
    {0, 3, "yyyy-MM"},
    {0, 6, "yyyy-MM"},
    {0, 12, "yyyy"},
    {0, 24, "yyyy"},
    {0, 60, "yyyy"},
    {0, 120, "yyyy"},
    {0, 240, "yyyy"},
    {0, 600, "yyyy"},
    {0, 1200, "yyyy"},
};

// The multiples of step within [first, last]; none when there would be more than maxTicks.
std::optional<std::vector<double>> Multiples(double first, double last, double step, int maxTicks)
{
    const double from = std::ceil(first / step), to = std::floor(last / step);
    if (to - from + 1 > maxTicks)
        return std::nullopt;
    std::vector<double> ticks;
    for (double k = from; k <= to; ++k)
        ticks.push_back(k * step);
    return ticks;
}

// The first days of every months-th month (counted from a January of a year divisible by the
// step in years) within [firstMs, lastMs]; none when there would be more than maxTicks.
std::optional<std::vector<double>> MonthStarts(double firstMs, double lastMs, int months,
                                               int maxTicks)
{
    const QDate first =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(firstMs), QTimeZone::utc()).date();
    const int yearStep = std::max(months / 12, 1);
    const int startYear =
        static_cast<int>(std::floor(first.year() / static_cast<double>(yearStep))) * yearStep;
    std::vector<double> ticks;
    for (QDate month(startYear, 1, 1);; month = month.addMonths(months)) {
        const double ms =
            static_cast<double>(month.startOfDay(QTimeZone::utc()).toMSecsSinceEpoch());
        if (ms > lastMs)
            return ticks;
        if (ms < firstMs)
            continue;
        if (static_cast<int>(ticks.size()) == maxTicks)
            return std::nullopt;
        ticks.push_back(ms);
    }
}

} // namespace

std::vector<double> HeightTicks(double low, double high, int maxTicks)
{
    if (!(high > low) || maxTicks < 1)
        return {};
    for (double power = std::pow(10.0, std::floor(std::log10((high - low) / maxTicks)));;
         power *= 10)
        for (const double factor : {1.0, 2.0, 5.0})
            if (auto ticks = Multiples(low, high, factor * power, maxTicks))
                return *ticks;
}

TimeTicks TimeAxisTicks(double firstMs, double lastMs, double widthPx,
                        const std::function<double(const QString& format)>& labelWidth)
{
    // Some three thousand years either side of 1970: beyond, a calendar date no longer reads
    // (nor converts without overflow), and a view zoomed or panned that far has no sets to show.
    constexpr double FarthestMs = 1e14;
    if (!(lastMs > firstMs) || !(firstMs > -FarthestMs) || !(lastMs < FarthestMs))
        return {};
    for (const TimeStep& step : TimeSteps) {
        const QString format = QString::fromLatin1(step.format);
        const int maxTicks = std::max(1, static_cast<int>(widthPx / labelWidth(format)));
        auto ticks = step.months ? MonthStarts(firstMs, lastMs, step.months, maxTicks)
                                 : Multiples(firstMs, lastMs, step.ms, maxTicks);
        if (ticks)
            return {std::move(*ticks), format};
    }
    // More centuries than ticks: no step of the list is coarse enough.
    return {{}, QStringLiteral("yyyy")};
}

QPointF ChartMapping::ToPixel(double epochMs, double km) const
{
    return {plot.left() + (epochMs - firstMs) / MsPerPixel(),
            plot.bottom() - (km - lowKm) / (highKm - lowKm) * plot.height()};
}

double ChartMapping::TimeAt(double x) const
{
    return firstMs + (x - plot.left()) * MsPerPixel();
}

double ChartMapping::MsPerPixel() const
{
    return (lastMs - firstMs) / plot.width();
}
