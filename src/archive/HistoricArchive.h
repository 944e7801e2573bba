#pragma once

#include "elements/RunContext.h"

#include <string>

namespace orvane {

// Visits every "*.txt" entry of folder (which ends with a folder delimiter) and appends a newer
// element set to each valid historic file. An entry that cannot be read (no regular file, no
// permission) and a historic file holding a NUL character are logged and passed over.
void UpdateHistoricData(RunContext& ctx, const std::string& folder);

// Offers the catalogue index's set for the number to AppendIfNewer; false when there is none.
bool UpdateFromActiveList(RunContext& ctx, const std::string& catalogueNumber,
                          const std::string& path);

// Appends line1 and line2 to the historic file when their epoch is later than its newest pair's.
// True once the file has been read and its newest line 1 taken; never throws. A failed rewrite is
// logged with its reason.
bool AppendIfNewer(RunContext& ctx, const std::string& catalogueNumber, const std::string& line1,
                   const std::string& line2, const std::string& path, const std::string& source);

} // namespace orvane
