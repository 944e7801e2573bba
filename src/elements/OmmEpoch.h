#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The epoch of an element set as the service's CSV answers write it, YYYY-MM-DDThh:mm:ss.ffffff
// (UTC), kept to the microsecond.
struct OmmEpoch {
    int year = 0;
    int dayOfYear = 0; // 1 for 1 January
    std::int64_t microsecondOfDay = 0;
};

// Reads YYYY-MM-DDThh:mm:ss with an optional fraction of one to nine digits and an optional "Z",
// a fraction finer than the microsecond rounded half up; a date or time that does not exist is no
// epoch.
std::optional<OmmEpoch> ParseOmmEpoch(std::string_view text);

// The fourteen characters of an element line's epoch: the year's last two digits, the day of the
// year in three digits and its fraction in eight decimals, rounded half up. None for a year the
// two digits cannot stand for (before 1957 or after 2056).
std::optional<std::string> TleEpochText(const OmmEpoch& epoch);

} // namespace orvane
