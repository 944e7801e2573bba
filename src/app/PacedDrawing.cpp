#include "PacedDrawing.h"

PacedDrawing::PacedDrawing(std::chrono::milliseconds interval, std::function<void()> draw,
                           QObject* parent)
    : QObject(parent)
    , interval_(interval)
    , draw_(std::move(draw))
{
    late_.setSingleShot(true);
    connect(&late_, &QTimer::timeout, this, &PacedDrawing::DrawNow);
}

void PacedDrawing::Changed()
{
    pending_ = true;
    const qint64 since = sinceDrawn_.isValid() ? sinceDrawn_.elapsed() : interval_.count();
    if (since >= interval_.count())
        DrawNow();
    else if (!late_.isActive())
        late_.start(static_cast<int>(interval_.count() - since));
}

void PacedDrawing::DrawNow()
{
    late_.stop();
    if (!pending_)
        return;
    pending_ = false;
    draw_();
    sinceDrawn_.start();
}
