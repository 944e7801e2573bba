#pragma once

#include <cstddef>

namespace orvane::test {

// The orbits of a few real element sets as SGP4's own reader takes them (python3-sgp4), the heights
// from its mean motion and eccentricity with the WGS-72 constants: written by expected_orbits.py.
struct ExpectedOrbit {
    const char* file; // in tests/data
    std::size_t pair; // the set's place in the file, from 0
    const char* iso;
    double meanMotion, eccentricity, inclination, perigeeKm, apogeeKm;
};

inline constexpr ExpectedOrbit ExpectedOrbits[] = {
#include "ExpectedOrbits.inc"
};

} // namespace orvane::test
