#pragma once

#include <ostream>

// On Linux without any display (started by cron or systemd) Qt would abort; there the window is
// drawn offscreen instead, so that unattended runs work. A platform chosen by the user wins.
void UseOffscreenWhenHeadless();

// Where a scheduler keeps what the program writes: standard error on Linux (a systemd unit's
// journal, cron's mail); none on Windows, where a windowed program has no console.
std::ostream* SchedulerLog();
