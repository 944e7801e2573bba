#include "platform/SystemClock.h"

#include <ctime>

namespace orvane::platform {

CalendarTime SystemTimeUtc()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm fields{};
    gmtime_r(&now.tv_sec, &fields);
    return CalendarTime{fields.tm_year + 1900,
                        fields.tm_mon + 1,
                        fields.tm_mday,
                        fields.tm_hour,
                        fields.tm_min,
                        fields.tm_sec,
                        static_cast<int>(now.tv_nsec / 1000000)};
}

} // namespace orvane::platform
