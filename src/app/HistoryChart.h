#pragma once

#include "history/HistorySeries.h"

#include <QChartView>
#include <QLineSeries>
#include <QScatterSeries>

#include <optional>

// One historic file's orbit over time: the perigee and apogee heights of every set against its
// epoch, the newest set and the steps marked. The wheel zooms in time around the mouse, dragging
// pans in time, a double click shows the whole series again; the set nearest the mouse is
// described in the label beside the chart (hoverText).
class HistoryChart : public QChartView {
    Q_OBJECT

public:
    explicit HistoryChart(QWidget* parent = nullptr);

    // Draws the series (oldest first); an empty one clears the chart.
    void Show(const orvane::HistorySeries& series);

    // The sets drawn, as the chart holds them: x the epoch in milliseconds since 1970, y km.
    QLineSeries* Perigees() const { return perigees_; }
    QLineSeries* Apogees() const { return apogees_; }
    QScatterSeries* Newest() const { return newest_; }
    QScatterSeries* Steps() const { return steps_; }

    // The set whose epoch lies nearest the time at x (milliseconds since 1970).
    std::optional<std::size_t> SetNear(double epochMs) const;
    // "2025-01-12 09:54 UTC: perigee 415.4 km, apogee 418.4 km, period 92.9 min", and ", a step"
    // where one is marked.
    QString Describe(std::size_t set) const;

    // The time range shown, in milliseconds since 1970.
    std::pair<double, double> TimeRange() const;

signals:
    // The set under the mouse changed: its description, empty when the mouse left the chart.
    void hoverText(const QString& text);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowWholeRange();
    // A position of the mouse in the chart's own coordinates, those of its plot area.
    QPointF InChart(QPointF inViewport) const;

    orvane::HistorySeries series_;
    std::vector<double> epochsMs_;
    QLineSeries* perigees_;
    QLineSeries* apogees_;
    QScatterSeries* newest_;
    QScatterSeries* steps_;
    std::optional<QPointF> dragFrom_;
};
