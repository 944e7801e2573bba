#pragma once

#include "elements/ElementSet.h"

#include <string>
#include <vector>

namespace orvane::test {

// The element sets of a TLE text (name lines where it has them, then line 1 and line 2); sets
// without a name line get an empty name.
std::vector<ElementSet> ElementSetsOfTleText(const std::string& bytes, bool withNames);

// The CSV answer the element-set service gives for these element sets: its header and one row a
// set, each field in the service's own decimal form (".80719E-4", ".00035485", "0"), CR LF.
std::string OmmCsvOfElementSets(const std::vector<ElementSet>& sets);

} // namespace orvane::test
