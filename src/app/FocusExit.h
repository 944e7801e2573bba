#pragma once

#include <QFocusEvent>

// Whether a focus-out means the user has left the control for another control of the same window.
// Switching to another window, closing this one or opening a menu keeps the control current, so
// its exit handling must not run then.
inline bool LeavesForAnotherControl(const QFocusEvent& event)
{
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}
