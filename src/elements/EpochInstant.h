#pragma once

#include "utils/DateTime.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>

namespace orvane {

// The hundred-millionth of a day, the finest step an element line's epoch can write.
using EpochTick = std::chrono::duration<std::int64_t, std::ratio<864, 1'000'000>>;

// A moment in UTC, exact to the epoch field's last digit, so that two epochs compare as the
// moments they name and equal fields give equal instants.
using EpochInstant = std::chrono::sys_time<EpochTick>;

// The moment an element line's epoch field (characters 19 to 32 of line 1) names: yy, the last
// two digits of the year, 57 to 99 for 1957 to 1999 and 00 to 56 for 2000 to 2056; ddd, the day
// of the year from 001 (1 January), and its fraction after "." (up to eight digits). Blanks
// around the field are allowed. None for anything else: a sign, a decimal comma, a letter, a day
// the year does not have (000, or 366 outside a leap year).
std::optional<EpochInstant> TleEpochInstant(std::string_view field);

// The moment of a date-time, to the nearest tick.
EpochInstant InstantOf(TDateTime moment);

// "2026-11-14T06:30:00Z", to the second (rounded down).
std::string IsoUtcText(EpochInstant instant);

} // namespace orvane
