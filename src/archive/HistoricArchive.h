#pragma once

#include "archive/HistoricUpdates.h"
#include "elements/RunContext.h"

#include <string>
#include <vector>

namespace orvane {

// A historic file as the step read it, once: where it lies and its lines.
struct HistoricFile {
    std::string path;
    std::vector<std::string> lines;
};

// Visits every "*.txt" entry of folder (which ends with a folder delimiter) and appends a newer
// element set to each valid historic file. An entry that cannot be read (no regular file, no
// permission) and a historic file holding a NUL character are logged and passed over.
void UpdateHistoricData(RunContext& ctx, const std::string& folder);

// Offers the catalogue index's set for the number to AppendIfNewer; false when there is none.
bool UpdateFromActiveList(RunContext& ctx, const std::string& catalogueNumber,
                          const HistoricFile& file, HistoricUpdates& updates);

// Appends line1 and line2 to the historic file when their epoch is later than its newest pair's,
// the rewrite and its log line going through updates. True once the file's newest line 1 has been
// taken, whatever follows; false when the lines are not of the number or the file has fewer than
// two lines. Never throws.
bool AppendIfNewer(const std::string& catalogueNumber, const std::string& line1,
                   const std::string& line2, const HistoricFile& file, const std::string& source,
                   HistoricUpdates& updates);

} // namespace orvane
