#pragma once

#include "archive/HistoricFile.h"
#include "archive/HistoricUpdates.h"

#include <string>

namespace orvane {

// Appends line1 and line2 to the historic file when their epoch is later than its newest pair's
// (TleEpochInstant) and at most three days ahead of updates' clock, the write and its log line
// going through updates; a set further ahead is logged as a failure and left out. True once the
// file's newest line 1 has been taken, whatever follows; false when the lines are not of the
// number, when either is no sound element line (69 characters ending with their check digit;
// logged), or when the file has fewer than two lines. Never throws.
bool AppendIfNewer(const std::string& catalogueNumber, const std::string& line1,
                   const std::string& line2, const HistoricFile& file, const std::string& source,
                   HistoricUpdates& updates);

} // namespace orvane
