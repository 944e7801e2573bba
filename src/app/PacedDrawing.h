#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// Draws what a blocking run changes without letting the drawing slow the run. A change is drawn
// at once when the last drawing is at least an interval old; a change within the interval waits
// for the next change after it, for DrawNow (called before the run waits for anything) or, once
// the event loop runs again, for a timer. So the newest change is on the screen within about one
// interval, and the run pays for at most one drawing per interval however much it reports.
class PacedDrawing : public QObject {
public:
    PacedDrawing(std::chrono::milliseconds interval, std::function<void()> draw,
                 QObject* parent = nullptr);

    // Something to draw has changed.
    void Changed();

    // Draws what has changed, if anything, now.
    void DrawNow();

private:
    std::chrono::milliseconds interval_;
    std::function<void()> draw_;
    QElapsedTimer sinceDrawn_;
    QTimer late_;
    bool pending_ = false;
};
