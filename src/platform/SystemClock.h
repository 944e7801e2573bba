#pragma once

namespace orvane::platform {

// Calendar fields of a moment in UTC, as the system reports them.
struct CalendarTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The current time in UTC, with milliseconds.
CalendarTime SystemTimeUtc();

} // namespace orvane::platform
