#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

// The arithmetic of the history chart, apart from its drawing so that it can be checked alone:
// where the ticks of its two axes go, and how a time and a height become a pixel and back.

// Ticks of the height axis between low and high at a round step (1, 2 or 5 times a power of ten),
// the smallest step that gives at most maxTicks of them.
std::vector<double> HeightTicks(double low, double high, int maxTicks);

// Ticks of the time axis (milliseconds since 1970, UTC) on round calendar times: whole minutes,
// hours, days, the first of a month or of a year, the finest step whose labels fit side by side in
// widthPx. The format (QDateTime's) tells as much of the date as the step needs; labelWidth is the
// room a label of a format takes, gap included. None for a range reaching thousands of years
// from today.
struct TimeTicks {
    std::vector<double> ms;
    QString format;
};
TimeTicks TimeAxisTicks(double firstMs, double lastMs, double widthPx,
                        const std::function<double(const QString& format)>& labelWidth);

// The value ranges shown and the plot rectangle they fill: time grows to the right, height
// upwards.
struct ChartMapping {
    QRectF plot;
    double firstMs = 0, lastMs = 1;
    double lowKm = 0, highKm = 1;

    QPointF ToPixel(double epochMs, double km) const;
    double TimeAt(double x) const;
    // The milliseconds one pixel of the time axis spans.
    double MsPerPixel() const;
};
