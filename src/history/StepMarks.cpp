/*
 * Marks sets whose semi-major axis or inclination changes out of line with the changes just
 * before. MarkSteps builds one series of changes for each quantity, Jumps judges each series on
 * its own with the help of Median, and a jump in either marks the set.
 */
#include "history/StepMarks.h"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

// Takes a copy because nth_element reorders it; values must not be empty.
double Median(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    // Everything before middle is now no larger than it, so the largest there is the other middle
    // value: 4, 1, 3, 2 gives (3 + 2) / 2 = 2.5.
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

// Whether each change stands out from the recent ones before it.
std::vector<bool> Jumps(const std::vector<double>& changes, double floor)
{
    std::vector<bool> jumps(changes.size(), false);
    std::vector<double> deviations;
    for (std::size_t i = StepFewestChanges; i < changes.size(); ++i) {
        // The window ends before change i, so a jump cannot hide itself: change 30 is judged
        // against changes 10 to 29.
        const std::size_t first = i > StepRecentChanges ? i - StepRecentChanges : 0;
        const std::vector<double> recent(changes.begin() + static_cast<std::ptrdiff_t>(first),
                                         changes.begin() + static_cast<std::ptrdiff_t>(i));
        const double trend = Median(recent);
        deviations.clear();
        for (double change : recent)
            deviations.push_back(std::abs(change - trend));
        // For a perfectly quiet axis the floor of 0.05 km applies, and a change must differ from
        // the trend by more than 0.25 km.
        const double spread = std::max(1.4826 * Median(deviations), floor);
        jumps[i] = std::abs(changes[i] - trend) > StepSpreads * spread;
    }
    return jumps;
}

} // namespace

void MarkSteps(std::vector<OrbitSet>& sets)
{
    if (sets.size() < 2)
        return;
    std::vector<double> axisChanges;
    std::vector<double> inclinationChanges;
    for (std::size_t i = 1; i < sets.size(); ++i) {
        axisChanges.push_back(sets[i].semiMajorAxisKm - sets[i - 1].semiMajorAxisKm);
        inclinationChanges.push_back(sets[i].inclination - sets[i - 1].inclination);
    }
    const auto axisJumps = Jumps(axisChanges, StepFloorSemiMajorAxisKm);
    const auto inclinationJumps = Jumps(inclinationChanges, StepFloorInclinationDegrees);
    // Change i - 1 leads to set i, so the mark falls on the set after the jump.
    for (std::size_t i = 1; i < sets.size(); ++i)
        sets[i].step = axisJumps[i - 1] || inclinationJumps[i - 1];
}

} // namespace orvane
