#pragma once

#include "archive/AppendIfNewer.h"
#include "archive/ElementSetSource.h"
#include "archive/HistoricFile.h"
#include "archive/HistoricUpdates.h"
#include "archive/SecondarySource.h"
#include "elements/CatalogueIndex.h"
#include "utils/DateTime.h"
#include "utils/UserInterface.h"

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace orvane {

// The catalogue number text of a valid historic file (a pair at its end whose number first
// occurs in its text where its first line carries it, from 900 on); nothing when it is not one.
std::optional<std::string> HistoricCatalogueNumber(const HistoricFile& file);

// What the historic step did with the "*.txt" files of its folder.
struct HistoricCounts {
    std::size_t files = 0;    // visited
    std::size_t updated = 0;  // a newer set written
    std::size_t upToDate = 0; // already ending with a set at least as new
    std::size_t Skipped() const { return files - updated - upToDate; }
};

// Visits every "*.txt" entry of folder (which ends with a folder delimiter) and appends a newer
// element set to each valid historic file, asking the sources in order until one answers for the
// file. An entry that cannot be read (no regular file, no permission), one larger than
// LargestHistoricFile and a historic file holding a NUL character are logged and passed over;
// what an append cut short left at the end of a file is cut off and logged first. The log lines
// and the status line go to ui; now is the computer's clock (see AppendIfNewer). A stop ends the
// visits between two files; what was written by then is made durable and logged. Every file
// passed over gets a line with the reason.
HistoricCounts UpdateHistoricData(const std::string& folder,
                                  const std::vector<ElementSetSource*>& sources, UserInterface& ui,
                                  const Clock& now = NowUTC, std::stop_token stop = {});

// The historic step of a run: each file is offered to the secondary source, then to the
// catalogue index.
HistoricCounts UpdateHistoricData(const std::string& folder, const CatalogueIndex& activeList,
                                  const SecondarySourceSettings& secondary, UserInterface& ui,
                                  const Clock& now = NowUTC, std::stop_token stop = {});

// Offers the catalogue index's set for the number (five digits or Alpha-5) to AppendIfNewer;
// false when there is none, which is logged as the file being passed over.
bool UpdateFromActiveList(const CatalogueIndex& activeList, const std::string& catalogueNumber,
                          const HistoricFile& file, HistoricUpdates& updates);

// The catalogue index as the historic step asks it.
class ActiveListSource : public ElementSetSource {
public:
    explicit ActiveListSource(const CatalogueIndex& activeList) : activeList_(activeList) {}
    bool Update(const std::string& catalogueNumber, const HistoricFile& file,
                HistoricUpdates& updates) override
    {
        return UpdateFromActiveList(activeList_, catalogueNumber, file, updates);
    }

private:
    const CatalogueIndex& activeList_;
};

} // namespace orvane
