#pragma once

#include "archive/HistoricFile.h"
#include "archive/HistoricUpdates.h"
#include "elements/RunContext.h"

#include <string>

namespace orvane {

// Visits every "*.txt" entry of folder (which ends with a folder delimiter) and appends a newer
// element set to each valid historic file. An entry that cannot be read (no regular file, no
// permission), one larger than LargestHistoricFile and a historic file holding a NUL character
// are logged and passed over; what an append cut short left at the end of a file is cut off and
// logged first.
void UpdateHistoricData(RunContext& ctx, const std::string& folder);

// Offers the catalogue index's set for the number to AppendIfNewer; false when there is none.
bool UpdateFromActiveList(RunContext& ctx, const std::string& catalogueNumber,
                          const HistoricFile& file, HistoricUpdates& updates);

// Appends line1 and line2 to the historic file when their epoch is later than its newest pair's,
// the write and its log line going through updates. True once the file's newest line 1 has been
// taken, whatever follows; false when the lines are not of the number, when either is no sound
// element line (69 characters ending with their check digit; logged), or when the file has fewer
// than two lines. Never throws.
bool AppendIfNewer(const std::string& catalogueNumber, const std::string& line1,
                   const std::string& line2, const HistoricFile& file, const std::string& source,
                   HistoricUpdates& updates);

} // namespace orvane
