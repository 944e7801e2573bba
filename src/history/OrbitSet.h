#pragma once

#include "utils/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The gravitational parameter and equatorial radius of the WGS-72 model, the one the element sets
// are fitted with, so that heights agree with what SGP4 users compute.
constexpr double EarthMuKm3PerS2 = 398600.8;
constexpr double EarthRadiusKm = 6378.135;

// One element set of a history as its orbit: what the table and the chart show of it.
struct OrbitSet {
    TDateTime epoch = 0;
    std::string catalogueNumber; // as the lines carry it, Alpha-5 too
    double meanMotion = 0;       // revolutions a day
    double eccentricity = 0;
    double inclination = 0; // degrees
    double semiMajorAxisKm = 0;
    double perigeeKm = 0; // above the equatorial radius
    double apogeeKm = 0;
    double periodMinutes = 0;
    // The semi-major axis or the inclination changed from the set before by more than the
    // changes before it make likely (MarkSteps): a manoeuvre or a bad set.
    bool step = false;
};

// The instant of a line 1's epoch field: two-digit year (57 to 99 are 19xx, 00 to 56 are 20xx)
// and day of the year with its fraction, day 1.0 being 1 January 0:00 UTC. Nothing when the field
// does not read as one.
std::optional<TDateTime> ElementEpoch(std::string_view line1);

// The orbit of a pair of element lines; nothing when a field it needs does not read as a number
// or the mean motion is not positive.
std::optional<OrbitSet> OrbitSetFrom(std::string_view line1, std::string_view line2);

// An instant as ISO 8601 UTC to the millisecond: "2024-12-10T06:02:16.002Z".
std::string IsoUtc(TDateTime instant);

} // namespace orvane
