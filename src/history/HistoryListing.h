#pragma once

#include "utils/DateTime.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// What the list of historic files shows of one, read from its two ends only where the historic
// step reads no more of it either.
struct HistoryFileSummary {
    std::string path;
    std::string catalogueNumber;
    // The number of pairs. A file in the program's own form is not read between its ends: its
    // size divided by the size of its first pair; estimated when that does not divide evenly.
    std::size_t sets = 0;
    bool setsEstimated = false;
    std::optional<TDateTime> firstEpoch;
    std::optional<TDateTime> lastEpoch;
};

// The summary of the file at path when the historic step would take it as a historic file;
// nothing otherwise (also for a file too large or holding a NUL). Throws IoError.
std::optional<HistoryFileSummary> SummariseHistoricFile(const std::string& path);

// The summaries of the historic files in folder (which ends with a folder delimiter), in the
// order the system lists them; entries that cannot be read are passed over. Once stopped says so,
// asked before each file, the files summarised so far.
std::vector<HistoryFileSummary> ListHistoricFiles(const std::string& folder,
                                                  const std::function<bool()>& stopped = {});

} // namespace orvane
