#include "service/FreshDownload.h"

#include "utils/FileEntries.h"

#include <cmath>

namespace orvane {

namespace {
constexpr double MillisecondsPerDay = 86'400'000.0;
}

bool IsFreshDownload(const std::string& path, TDateTime now)
{
    if (!IsFile(path))
        return false;
    // Both times carry whole milliseconds; comparing the age in milliseconds keeps a file of
    // exactly eight hours fresh, which the rounding of the day numbers' difference need not.
    constexpr double eightHoursMs = 8 * 3'600'000.0;
    return std::round((now - FileTimeUTC(path)) * MillisecondsPerDay) <= eightHoursMs;
}

} // namespace orvane
