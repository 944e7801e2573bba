#pragma once

#include "archive/HistoricArchive.h"
#include "service/Favourites.h"

#include <cstddef>
#include <optional>
#include <string>

namespace orvane {

// What the steps of one run reported, for the line that ends it.
struct RunCounts {
    std::size_t groups = 0; // of the run, ticked and typed
    std::size_t fetched = 0;
    std::size_t current = 0; // kept: less than eight hours old
    std::size_t failed = 0;
    std::optional<FavouritesSaved> favourites; // none when the list was empty or not reached
    bool favouritesAsked = false;              // the list was not empty
    std::optional<HistoricCounts> historic;    // none when the step was not reached
};

// "Run done: 6 groups (2 fetched, 3 current, 1 failed), favourites 3 of 4, historic files 206
// (6 updated, 196 up to date, 4 skipped)"; groups a stop or an error left are named not done.
std::string RunSummaryText(const RunCounts& counts);

} // namespace orvane
