#include "HistoryChart.h"

#include "utils/DateTime.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QTimeZone>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Days from 30 December 1899, the program's time, to 1 January 1970, Qt's.
constexpr double DaysTo1970 = 25569.0;
constexpr double MsPerDay = 86400000.0;
// Zooming in stops at a span of a minute, the finest the time axis labels.
constexpr double ShortestSpanMs = 60000.0;
// Two centuries, more than any satellite's history: zooming out further shows nothing more.
constexpr double LongestSpanMs = 200 * 365.25 * MsPerDay;

constexpr int Padding = 8;
constexpr int LegendSwatch = 18;
// Room kept between neighbouring labels of the time axis.
constexpr int LabelGap = 16;

const QColor PerigeeColour(31, 119, 180);
const QColor ApogeeColour(214, 39, 40);
const QColor StepColour(255, 127, 14);
const QColor NewestColour(44, 160, 44);

double EpochMs(orvane::TDateTime epoch)
{
    return (epoch - DaysTo1970) * MsPerDay;
}

// The decimals a height label needs to tell its ticks apart.
int Decimals(const std::vector<double>& ticks)
{
    if (ticks.size() < 2)
        return 0;
    return std::max(0, static_cast<int>(-std::floor(std::log10(ticks[1] - ticks[0]) + 1e-9)));
}

void DrawStepMark(QPainter& painter, QPointF at)
{
    painter.drawRect(QRectF(at.x() - 3.5, at.y() - 3.5, 7, 7));
}

void DrawNewestMark(QPainter& painter, QPointF at)
{
    painter.drawEllipse(at, 5, 5);
}

} // namespace

HistoryChart::HistoryChart(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    ShowWholeRange();
}

QSize HistoryChart::sizeHint() const
{
    return {800, 400};
}

QSize HistoryChart::minimumSizeHint() const
{
    return {320, 200};
}

void HistoryChart::Show(const orvane::HistorySeries& series)
{
    series_ = series;
    epochsMs_.clear();
    perigees_.clear();
    apogees_.clear();
    steps_.clear();
    newest_.clear();
    for (const orvane::OrbitSet& set : series_.sets) {
        const double x = EpochMs(set.epoch);
        epochsMs_.push_back(x);
        perigees_.append({x, set.perigeeKm});
        apogees_.append({x, set.apogeeKm});
        if (set.step)
            steps_.append({x, set.apogeeKm});
    }
    if (!series_.sets.empty())
        newest_ = {apogees_.back(), perigees_.back()};
    hovered_.reset();
    ShowWholeRange();
}

void HistoryChart::ShowWholeRange()
{
    if (series_.sets.empty()) {
        firstMs_ = 0;
        lastMs_ = MsPerDay;
        lowKm_ = 0;
        highKm_ = 1;
        update();
        return;
    }
    double low = series_.sets.front().perigeeKm, high = series_.sets.front().apogeeKm;
    for (const orvane::OrbitSet& set : series_.sets) {
        low = std::min(low, set.perigeeKm);
        high = std::max(high, set.apogeeKm);
    }
    const double margin = std::max((high - low) * 0.05, 0.5);
    lowKm_ = low - margin;
    highKm_ = high + margin;
    // A single set still gets a day; a little room at both ends keeps the newest set's mark whole.
    const double span = std::max(epochsMs_.back() - epochsMs_.front(), MsPerDay);
    firstMs_ = epochsMs_.front() - span * 0.02;
    lastMs_ = epochsMs_.front() + span * 1.02;
    update();
}

std::optional<std::size_t> HistoryChart::SetNear(double epochMs) const
{
    if (epochsMs_.empty())
        return std::nullopt;
    const auto after = std::lower_bound(epochsMs_.begin(), epochsMs_.end(), epochMs);
    if (after == epochsMs_.end())
        return epochsMs_.size() - 1;
    if (after == epochsMs_.begin())
        return 0;
    const auto before = after - 1;
    const double nearest = epochMs - *before <= *after - epochMs ? *before : *after;
    // Of sets with one epoch (a file may hold a set twice), the first.
    return static_cast<std::size_t>(std::lower_bound(epochsMs_.begin(), epochsMs_.end(), nearest) -
                                    epochsMs_.begin());
}

QString HistoryChart::Describe(std::size_t index) const
{
    const orvane::OrbitSet& set = series_.sets.at(index);
    QString minute = QString::fromStdString(orvane::IsoUtc(set.epoch).substr(0, 16));
    minute[10] = QLatin1Char(' ');
    return tr("%1 UTC: perigee %2 km, apogee %3 km, period %4 min%5")
        .arg(minute)
        .arg(set.perigeeKm, 0, 'f', 1)
        .arg(set.apogeeKm, 0, 'f', 1)
        .arg(set.periodMinutes, 0, 'f', 1)
        .arg(set.step ? tr(", a step") : QString());
}

std::pair<double, double> HistoryChart::TimeRange() const
{
    return {firstMs_, lastMs_};
}

QRectF HistoryChart::PlotArea() const
{
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    // The legend above; the axis title, turned, and the widest height label on the left; the time
    // labels and the axis title below.
    const int top = Padding + line + Padding;
    const int left = Padding + line + Padding +
                     metrics.horizontalAdvance(QString::number(std::ceil(highKm_), 'f', 0) + ".0") +
                     Padding;
    const int bottom = Padding / 2 + line + Padding / 2 + line + Padding;
    const int right = 2 * Padding;
    return QRectF(left, top, std::max(width() - left - right, 1),
                  std::max(height() - top - bottom, 1));
}

ChartMapping HistoryChart::Mapping() const
{
    return {PlotArea(), firstMs_, lastMs_, lowKm_, highKm_};
}

void HistoryChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const ChartMapping mapping = Mapping();
    if (series_.sets.empty()) {
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(mapping.plot);
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(mapping.plot, Qt::AlignCenter, tr("No element sets to show"));
        return;
    }
    DrawAxes(painter, mapping);
    DrawSeries(painter, mapping);
    DrawLegend(painter);
}

void HistoryChart::DrawAxes(QPainter& painter, const ChartMapping& mapping) const
{
    const QRectF plot = mapping.plot;
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const QColor grid = palette().color(QPalette::Midlight);
    const QColor text = palette().color(QPalette::Text);

    const std::vector<double> heights =
        HeightTicks(lowKm_, highKm_, std::max(2, static_cast<int>(plot.height() / (2.5 * line))));
    const int decimals = Decimals(heights);
    for (const double km : heights) {
        const double y = mapping.ToPixel(firstMs_, km).y();
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(text);
        painter.drawText(QRectF(0, y - line, plot.left() - Padding, 2 * line),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(km, 'f', decimals));
    }

    // A wide label of each format: the last days of a year, late in the evening.
    const QDateTime wide(QDate(2000, 12, 28), QTime(20, 58), QTimeZone::utc());
    const TimeTicks times =
        TimeAxisTicks(firstMs_, lastMs_, plot.width(), [&](const QString& format) {
            return metrics.horizontalAdvance(wide.toString(format)) + LabelGap;
        });
    // A label that would run into the one before it, or off the widget, is left out; its grid
    // line stays.
    double freeFrom = 0;
    for (const double ms : times.ms) {
        const double x = mapping.ToPixel(ms, lowKm_).x();
        painter.setPen(grid);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        const QString label =
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), QTimeZone::utc())
                .toString(times.format);
        const double labelWidth = metrics.horizontalAdvance(label);
        const double left = x - labelWidth / 2;
        if (left < freeFrom || left + labelWidth > width())
            continue;
        painter.setPen(text);
        painter.drawText(QRectF(left, plot.bottom() + Padding / 2, labelWidth, line),
                         Qt::AlignCenter, label);
        freeFrom = left + labelWidth + LabelGap;
    }

    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(plot);
    painter.setPen(text);
    painter.drawText(
        QRectF(plot.left(), plot.bottom() + Padding / 2 + line + Padding / 2, plot.width(), line),
        Qt::AlignCenter, tr("Epoch (UTC)"));
    painter.save();
    painter.translate(Padding, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, 0, plot.height(), line), Qt::AlignCenter,
                     tr("Height (km)"));
    painter.restore();
}

void HistoryChart::DrawSeries(QPainter& painter, const ChartMapping& mapping) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the sets in view, and the one beyond each end so that the lines reach the edges.
    const auto from = std::max<std::ptrdiff_t>(
        std::lower_bound(epochsMs_.begin(), epochsMs_.end(), firstMs_) - epochsMs_.begin() - 1, 0);
    const auto to = std::min<std::ptrdiff_t>(
        std::upper_bound(epochsMs_.begin(), epochsMs_.end(), lastMs_) - epochsMs_.begin() + 1,
        static_cast<std::ptrdiff_t>(epochsMs_.size()));
    const auto line = [&](const QList<QPointF>& points, const QColor& colour) {
        QPolygonF pixels;
        pixels.reserve(to - from);
        for (auto i = from; i < to; ++i)
            pixels.append(mapping.ToPixel(points[i].x(), points[i].y()));
        painter.setPen(QPen(colour, 1.5));
        painter.drawPolyline(pixels);
    };
    painter.setClipRect(mapping.plot);
    line(perigees_, PerigeeColour);
    line(apogees_, ApogeeColour);
    // The marks may reach over the plot's edge a little, but not over the axes' labels.
    painter.setClipRect(mapping.plot.adjusted(-6, -6, 6, 6));

    if (hovered_) {
        const double x = mapping.ToPixel(epochsMs_[*hovered_], lowKm_).x();
        painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DashLine));
        painter.drawLine(QPointF(x, mapping.plot.top()), QPointF(x, mapping.plot.bottom()));
    }
    painter.setPen(QPen(StepColour, 1.5));
    painter.setBrush(Qt::NoBrush);
    for (const QPointF& step : steps_)
        if (step.x() >= firstMs_ && step.x() <= lastMs_)
            DrawStepMark(painter, mapping.ToPixel(step.x(), step.y()));
    painter.setPen(QPen(NewestColour.darker(150), 1));
    painter.setBrush(NewestColour);
    for (const QPointF& newest : newest_)
        DrawNewestMark(painter, mapping.ToPixel(newest.x(), newest.y()));
    painter.restore();
}

void HistoryChart::DrawLegend(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = fontMetrics();
    const double middle = Padding + metrics.height() / 2.0;
    double x = PlotArea().left();
    const auto entry = [&](const QString& name, const auto& drawSwatch) {
        drawSwatch(QPointF(x + LegendSwatch / 2.0, middle));
        x += LegendSwatch + Padding / 2;
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRectF(x, Padding, metrics.horizontalAdvance(name) + 1, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
        x += metrics.horizontalAdvance(name) + 2 * Padding;
    };
    const auto lineSwatch = [&](const QColor& colour) {
        return [&painter, colour](QPointF at) {
            painter.setPen(QPen(colour, 2));
            painter.drawLine(at - QPointF(LegendSwatch / 2.0, 0),
                             at + QPointF(LegendSwatch / 2.0, 0));
        };
    };
    entry(tr("Perigee"), lineSwatch(PerigeeColour));
    entry(tr("Apogee"), lineSwatch(ApogeeColour));
    entry(tr("Newest set"), [&](QPointF at) {
        painter.setPen(QPen(NewestColour.darker(150), 1));
        painter.setBrush(NewestColour);
        DrawNewestMark(painter, at);
    });
    entry(tr("Step"), [&](QPointF at) {
        painter.setPen(QPen(StepColour, 1.5));
        painter.setBrush(Qt::NoBrush);
        DrawStepMark(painter, at);
    });
    painter.restore();
}

void HistoryChart::Hover(std::optional<std::size_t> set)
{
    if (set == hovered_)
        return;
    hovered_ = set;
    emit hoverText(set ? Describe(*set) : QString());
    update();
}

void HistoryChart::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (event->angleDelta().y() == 0)
        return;
    // Zooms the time axis only, keeping the time under the mouse where it is.
    const double factor = event->angleDelta().y() > 0 ? 0.8 : 1.25;
    const double span = (lastMs_ - firstMs_) * factor;
    if (span < ShortestSpanMs || span > LongestSpanMs)
        return;
    const double at = Mapping().TimeAt(event->position().x());
    firstMs_ = at - (at - firstMs_) * factor;
    lastMs_ = firstMs_ + span;
    update();
}

void HistoryChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragFromX_ = event->position().x();
        setCursor(Qt::ClosedHandCursor);
    }
}

void HistoryChart::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (dragFromX_) {
        const double shift = (*dragFromX_ - at.x()) * Mapping().MsPerPixel();
        firstMs_ += shift;
        lastMs_ += shift;
        dragFromX_ = at.x();
        update();
    }
    const ChartMapping mapping = Mapping();
    Hover(mapping.plot.contains(at) ? SetNear(mapping.TimeAt(at.x())) : std::nullopt);
}

void HistoryChart::mouseReleaseEvent(QMouseEvent*)
{
    dragFromX_.reset();
    unsetCursor();
}

void HistoryChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    ShowWholeRange();
    event->accept();
}

void HistoryChart::leaveEvent(QEvent*)
{
    Hover(std::nullopt);
}
