#pragma once

#include "service/RunContext.h"

#include <cstddef>
#include <string>
#include <vector>

namespace orvane {

// What SaveFavourites did; true when the file was written.
struct FavouritesSaved {
    bool written = false;
    std::size_t found = 0; // numbers whose sets were written
    std::size_t asked = 0; // lines that stand for a number
    explicit operator bool() const { return written; }
};

// Writes the element sets of the listed numbers (as FavouriteNumber reads them) found in the
// catalogue index to fileName, in list order: the trimmed name line and the two element lines,
// six-digit numbers in Alpha-5. A number the list holds but without a set that can be written
// is logged as a failure with the reason. A failed write is logged with its reason.
FavouritesSaved SaveFavourites(RunContext& ctx, const std::vector<std::string>& lines,
                               const std::string& fileName);

} // namespace orvane
