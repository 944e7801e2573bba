#pragma once

// On Linux without any display (started by cron or systemd) Qt would abort; there the window is
// drawn offscreen instead, so that unattended runs work. A platform chosen by the user wins.
void UseOffscreenWhenHeadless();
