#pragma once

#include "RunContext.h"

#include <string>
#include <vector>

namespace orvane {

// Trimmed, read as integers, 900 to 99999 kept, written "%.5d", sorted, without duplicates.
std::vector<std::string> NormaliseFavourites(const std::vector<std::string>& lines);

// Writes the element sets of the listed numbers found in the catalogue index to fileName, in list
// order. True when the file was written; a failed write is logged with its reason.
bool SaveFavourites(RunContext& ctx, const std::vector<std::string>& lines,
                    const std::string& fileName);

} // namespace orvane
