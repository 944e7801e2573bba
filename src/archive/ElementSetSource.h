#pragma once

#include "archive/HistoricFile.h"
#include "archive/HistoricUpdates.h"

#include <string>

namespace orvane {

// A place the historic step asks for the newest element set of a satellite. The step asks its
// sources in order and stops at the first that answers for the file.
class ElementSetSource {
public:
    virtual ~ElementSetSource() = default;

    // Offers this source's set for the file to AppendIfNewer; true when the source answered for
    // the file, so that the next one is not asked. Never throws.
    virtual bool Update(const std::string& catalogueNumber, const HistoricFile& file,
                        HistoricUpdates& updates) = 0;
};

} // namespace orvane
