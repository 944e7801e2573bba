#pragma once

#include <QString>

#include <chrono>
#include <ostream>

// On Linux without any display (started by cron or systemd) Qt would abort. True there: no
// DISPLAY, no WAYLAND_DISPLAY and no Qt platform chosen by the user. Always false elsewhere.
bool WithoutDisplay();

// Draws the window offscreen, so that an unattended run works without a display.
void UseOffscreenPlatform();

// Whether a window of the Qt platform named is shown where someone can see it: not when it is
// drawn offscreen (chosen by the user, or by the program for lack of a display) or nowhere.
bool IsShownOnADisplay(const QString& platformName);

// How long an automatic run stays open after its run under the Qt platform named, so that its end
// can be seen: onDisplay on a display, none where nobody looks.
std::chrono::milliseconds AutoCloseDelayUnder(const QString& platformName,
                                              std::chrono::milliseconds onDisplay);

// Where a scheduler keeps what the program writes: standard error on Linux (a systemd unit's
// journal, cron's mail); none on Windows, where a windowed program has no console.
std::ostream* SchedulerLog();
