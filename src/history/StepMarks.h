#pragma once

#include "history/OrbitSet.h"

#include <vector>

namespace orvane {

// Marks the sets (oldest first) where the semi-major axis or the inclination jumps. Each change
// from one set to the next is judged against the changes just before it: their median is the
// trend (a slow decay is no step), and 1.4826 times their median absolute deviation estimates
// their spread without letting earlier jumps widen it, since such changes are heavy-tailed. A
// change farther from the trend than StepSpreads spreads is a step. A spread never counts as less
// than its floor, so that a series that has been perfectly quiet (the same set repeated, say) is
// not marked for the smallest noise. The first sets, without enough changes before them, are
// never marked. A mark is information only: nothing is refused or removed for it.
void MarkSteps(std::vector<OrbitSet>& sets);

// The numbers of the rule, for the tests' explanations.
constexpr std::size_t StepRecentChanges = 20; // the changes a change is judged against
constexpr std::size_t StepFewestChanges = 5;  // fewer before it, and it is not judged
constexpr double StepSpreads = 5;
constexpr double StepFloorSemiMajorAxisKm = 0.05;
constexpr double StepFloorInclinationDegrees = 0.002;

} // namespace orvane
