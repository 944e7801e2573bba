#pragma once

#include "ChartAxes.h"
#include "history/HistorySeries.h"

#include <QList>
#include <QPointF>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

// One historic file's orbit over time: the perigee and apogee heights of every set against its
// epoch, the newest set and the steps marked. The wheel zooms in time around the mouse, dragging
// pans in time, a double click shows the whole series again; the set nearest the mouse is
// described in the label beside the chart (hoverText).
class HistoryChart : public QWidget {
    Q_OBJECT

public:
    explicit HistoryChart(QWidget* parent = nullptr);

    // Draws the series (oldest first); an empty one clears the chart.
    void Show(const orvane::HistorySeries& series);

    // The sets drawn: x the epoch in milliseconds since 1970, y km.
    const QList<QPointF>& Perigees() const { return perigees_; }
    const QList<QPointF>& Apogees() const { return apogees_; }
    // The newest set's apogee and perigee.
    const QList<QPointF>& Newest() const { return newest_; }
    // The apogee of every set marked as a step.
    const QList<QPointF>& Steps() const { return steps_; }

    // The set whose epoch lies nearest the time at x (milliseconds since 1970).
    std::optional<std::size_t> SetNear(double epochMs) const;
    // "2025-01-12 09:54 UTC: perigee 415.4 km, apogee 418.4 km, period 92.9 min", and ", a step"
    // where one is marked.
    QString Describe(std::size_t set) const;

    // The time range shown, in milliseconds since 1970.
    std::pair<double, double> TimeRange() const;
    // Where the ranges shown lie in the widget at its present size.
    ChartMapping Mapping() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The set under the mouse changed: its description, empty when the mouse left the chart.
    void hoverText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowWholeRange();
    void Hover(std::optional<std::size_t> set);
    QRectF PlotArea() const;
    void DrawAxes(QPainter& painter, const ChartMapping& mapping) const;
    void DrawSeries(QPainter& painter, const ChartMapping& mapping) const;
    void DrawLegend(QPainter& painter) const;

    orvane::HistorySeries series_;
    std::vector<double> epochsMs_;
    QList<QPointF> perigees_, apogees_, newest_, steps_;
    double firstMs_ = 0, lastMs_ = 1, lowKm_ = 0, highKm_ = 1;
    std::optional<std::size_t> hovered_;
    std::optional<double> dragFromX_;
};
