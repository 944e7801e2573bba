#pragma once

#include <ostream>

// On Linux without any display (started by cron or systemd) Qt would abort. True there: no
// DISPLAY, no WAYLAND_DISPLAY and no Qt platform chosen by the user. Always false elsewhere.
bool WithoutDisplay();

// Draws the window offscreen, so that an unattended run works without a display.
void UseOffscreenPlatform();

// Where a scheduler keeps what the program writes: standard error on Linux (a systemd unit's
// journal, cron's mail); none on Windows, where a windowed program has no console.
std::ostream* SchedulerLog();
