#pragma once

#include "archive/ElementSetSource.h"

#include <string>

namespace orvane {

// How the secondary source is reached in a run.
struct SecondarySourceSettings {
    bool use = true;        // the "Use EUMETSAT" option
    std::string host;       // the SecondaryHost value: host[:port], with http:// or https:// at will
    std::string currentDir; // where the download lands; empty for the process's current directory
    std::string programDir; // folder of the executable, where the curl program is looked for
    std::string proxy;      // the "Proxy" setting; empty for the system's or the environment's
};

// The remote file name for a catalogue number the secondary source publishes; empty otherwise.
std::string SecondaryFileName(int catalogueNumber);

// The downloader program in folder: curl.exe on Windows, curl elsewhere.
std::string CurlProgramPath(const std::string& programDir);

// Asks the secondary source through the curl program for one of its seven satellites and offers
// the delivered set to AppendIfNewer. True when that source answered for the file; never throws.
bool UpdateFromEumetsat(const SecondarySourceSettings& settings,
                        const std::string& catalogueNumber, const HistoricFile& file,
                        HistoricUpdates& updates);

// The secondary source as the historic step asks it.
class SecondarySource : public ElementSetSource {
public:
    explicit SecondarySource(SecondarySourceSettings settings) : settings_(std::move(settings)) {}
    bool Update(const std::string& catalogueNumber, const HistoricFile& file,
                HistoricUpdates& updates) override
    {
        return UpdateFromEumetsat(settings_, catalogueNumber, file, updates);
    }

private:
    SecondarySourceSettings settings_;
};

} // namespace orvane
