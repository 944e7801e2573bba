#pragma once

#include "service/RunContext.h"

#include <string>
#include <vector>

namespace orvane {

// Writes the element sets of the listed numbers (as FavouriteNumber reads them) found in the
// catalogue index to fileName, in list order: the trimmed name line and the two element lines,
// six-digit numbers in Alpha-5. A number the list holds but without a set that can be written
// is logged as a failure with the reason. True when the file was written; a failed write is
// logged with its reason.
bool SaveFavourites(RunContext& ctx, const std::vector<std::string>& lines,
                    const std::string& fileName);

} // namespace orvane
