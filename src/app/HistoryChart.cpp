#include "HistoryChart.h"

#include "utils/DateTime.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QMouseEvent>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Days from 30 December 1899, the program's time, to 1 January 1970, Qt's.
constexpr double DaysTo1970 = 25569.0;
constexpr double MsPerDay = 86400000.0;

double EpochMs(orvane::TDateTime epoch)
{
    return (epoch - DaysTo1970) * MsPerDay;
}

// A series of markers only; its colour is the chart theme's next one.
QScatterSeries* Markers(const QString& name, qreal size, QScatterSeries::MarkerShape shape)
{
    auto* markers = new QScatterSeries;
    markers->setName(name);
    markers->setMarkerSize(size);
    markers->setMarkerShape(shape);
    return markers;
}

} // namespace

HistoryChart::HistoryChart(QWidget* parent)
    : QChartView(parent), perigees_(new QLineSeries), apogees_(new QLineSeries),
      newest_(Markers(tr("Newest set"), 11, QScatterSeries::MarkerShapeCircle)),
      steps_(Markers(tr("Step"), 9, QScatterSeries::MarkerShapeRectangle))
{
    perigees_->setName(tr("Perigee"));
    apogees_->setName(tr("Apogee"));
    auto* chart = new QChart;
    // The markers after the lines, so that they are drawn over them.
    chart->addSeries(perigees_);
    chart->addSeries(apogees_);
    chart->addSeries(steps_);
    chart->addSeries(newest_);
    auto* time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("yyyy-MM-dd"));
    time->setTitleText(tr("Epoch (UTC)"));
    auto* height = new QValueAxis;
    height->setTitleText(tr("Height (km)"));
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(height, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(time);
        series->attachAxis(height);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
}

void HistoryChart::Show(const orvane::HistorySeries& series)
{
    series_ = series;
    epochsMs_.clear();
    QList<QPointF> perigees, apogees, steps;
    for (const orvane::OrbitSet& set : series_.sets) {
        const double x = EpochMs(set.epoch);
        epochsMs_.push_back(x);
        perigees.append({x, set.perigeeKm});
        apogees.append({x, set.apogeeKm});
        if (set.step)
            steps.append({x, set.apogeeKm});
    }
    // Replacing all points at once keeps a series of thousands of sets quick to draw.
    perigees_->replace(perigees);
    apogees_->replace(apogees);
    steps_->replace(steps);
    newest_->clear();
    if (!series_.sets.empty()) {
        newest_->append(apogees.back());
        newest_->append(perigees.back());
    }
    ShowWholeRange();
}

void HistoryChart::ShowWholeRange()
{
    auto* time = static_cast<QDateTimeAxis*>(chart()->axes(Qt::Horizontal).front());
    auto* height = static_cast<QValueAxis*>(chart()->axes(Qt::Vertical).front());
    if (series_.sets.empty()) {
        time->setRange(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
                       QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(MsPerDay), Qt::UTC));
        height->setRange(0, 1);
        return;
    }
    double low = series_.sets.front().perigeeKm, high = series_.sets.front().apogeeKm;
    for (const orvane::OrbitSet& set : series_.sets) {
        low = std::min(low, set.perigeeKm);
        high = std::max(high, set.apogeeKm);
    }
    const double margin = std::max((high - low) * 0.05, 0.5);
    height->setRange(low - margin, high + margin);
    // A single set still gets a day; a little room at both ends keeps the newest set's mark whole.
    const double span = std::max(epochsMs_.back() - epochsMs_.front(), MsPerDay);
    const double first = epochsMs_.front() - span * 0.02, last = epochsMs_.front() + span * 1.02;
    time->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first), Qt::UTC),
                   QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(last), Qt::UTC));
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
    return static_cast<std::size_t>(
        std::lower_bound(epochsMs_.begin(), epochsMs_.end(), nearest) - epochsMs_.begin());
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
    auto* time = static_cast<QDateTimeAxis*>(chart()->axes(Qt::Horizontal).front());
    return {static_cast<double>(time->min().toMSecsSinceEpoch()),
            static_cast<double>(time->max().toMSecsSinceEpoch())};
}

QPointF HistoryChart::InChart(QPointF inViewport) const
{
    return chart()->mapFromScene(mapToScene(inViewport.toPoint()));
}

void HistoryChart::wheelEvent(QWheelEvent* event)
{
    // Zooms the time axis only, keeping the time under the mouse where it is.
    const QRectF area = chart()->plotArea();
    const double factor = event->angleDelta().y() > 0 ? 0.8 : 1.25;
    const double x = InChart(event->position()).x();
    QRectF zoomed = area;
    zoomed.setWidth(area.width() * factor);
    zoomed.moveLeft(x - (x - area.left()) * factor);
    chart()->zoomIn(zoomed);
    event->accept();
}

void HistoryChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragFrom_ = InChart(event->position());
    QChartView::mousePressEvent(event);
}

void HistoryChart::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = InChart(event->position());
    if (dragFrom_) {
        chart()->scroll(dragFrom_->x() - at.x(), 0);
        dragFrom_ = at;
    }
    const double epochMs = chart()->mapToValue(at, perigees_).x();
    const auto set = chart()->plotArea().contains(at) ? SetNear(epochMs) : std::nullopt;
    emit hoverText(set ? Describe(*set) : QString());
    QChartView::mouseMoveEvent(event);
}

void HistoryChart::mouseReleaseEvent(QMouseEvent* event)
{
    dragFrom_.reset();
    QChartView::mouseReleaseEvent(event);
}

void HistoryChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    chart()->zoomReset();
    ShowWholeRange();
    event->accept();
}

void HistoryChart::leaveEvent(QEvent* event)
{
    emit hoverText(QString());
    QChartView::leaveEvent(event);
}
