#pragma once

#include <ostream>
#include <string>

namespace orvane {

// Prints every set of the historic file at path as one CSV line after a header line: epoch (ISO
// 8601 UTC), catalogue number, mean motion, eccentricity, inclination, perigee and apogee heights,
// period and step mark (1 or 0). Returns 0; 2, with one line on err, for a file that cannot be
// read or is no historic file; 1, with one line on err, when out did not take the whole CSV.
int PrintHistory(const std::string& path, std::ostream& out, std::ostream& err);

} // namespace orvane
