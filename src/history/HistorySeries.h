#pragma once

#include "history/OrbitSet.h"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// Every element set of one historic file, oldest first, with the steps marked.
struct HistorySeries {
    std::string catalogueNumber;
    std::vector<OrbitSet> sets;
};

// Reads the whole file at path when the historic step would take it as a historic file (and not
// pass it over as too large or for a NUL); nothing otherwise. Lines that are no pair of the
// file's satellite, or whose fields do not read, are left out. Throws IoError.
std::optional<HistorySeries> ReadHistorySeries(const std::string& path);

} // namespace orvane
