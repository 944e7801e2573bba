#pragma once

#include "archive/ElementSetSource.h"
#include "archive/HistoricFile.h"
#include "archive/HistoricUpdates.h"
#include "archive/SecondarySource.h"
#include "elements/CatalogueIndex.h"
#include "utils/UserInterface.h"

#include <string>
#include <vector>

namespace orvane {

// Visits every "*.txt" entry of folder (which ends with a folder delimiter) and appends a newer
// element set to each valid historic file, asking the sources in order until one answers for the
// file. An entry that cannot be read (no regular file, no permission), one larger than
// LargestHistoricFile and a historic file holding a NUL character are logged and passed over;
// what an append cut short left at the end of a file is cut off and logged first. The log lines
// and the status line go to ui.
void UpdateHistoricData(const std::string& folder, const std::vector<ElementSetSource*>& sources,
                        UserInterface& ui);

// The historic step of a run: each file is offered to the secondary source, then to the
// catalogue index.
void UpdateHistoricData(const std::string& folder, const CatalogueIndex& activeList,
                        const SecondarySourceSettings& secondary, UserInterface& ui);

// Offers the catalogue index's set for the number to AppendIfNewer; false when there is none.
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

// Appends line1 and line2 to the historic file when their epoch is later than its newest pair's,
// the write and its log line going through updates. True once the file's newest line 1 has been
// taken, whatever follows; false when the lines are not of the number, when either is no sound
// element line (69 characters ending with their check digit; logged), or when the file has fewer
// than two lines. Never throws.
bool AppendIfNewer(const std::string& catalogueNumber, const std::string& line1,
                   const std::string& line2, const HistoricFile& file, const std::string& source,
                   HistoricUpdates& updates);

} // namespace orvane
