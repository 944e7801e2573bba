#pragma once

#include "archive/HistoricArchive.h"
#include "elements/RunContext.h"

#include <string>

namespace orvane {

// The remote file name for a catalogue number the secondary source publishes; empty otherwise.
std::string SecondaryFileName(int catalogueNumber);

// The downloader program in folder: curl.exe on Windows, curl elsewhere.
std::string CurlProgramPath(const std::string& programDir);

// Asks the secondary source through the curl program for one of its six satellites and offers
// the delivered set to AppendIfNewer. True when that source answered for the file; never throws.
bool UpdateFromEumetsat(RunContext& ctx, const std::string& catalogueNumber,
                        const HistoricFile& file, HistoricUpdates& updates);

} // namespace orvane
