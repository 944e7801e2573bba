#pragma once

#include "archive/ElementSetSource.h"

#include <stop_token>
#include <string>

namespace orvane {

// How the secondary source is reached in a run.
struct SecondarySourceSettings {
    bool use = true;        // the "Use EUMETSAT" option
    std::string host;       // the SecondaryHost value: host[:port], with http:// or https:// at will
    std::string programDir; // folder of the executable, where the curl program is looked for
    std::string proxy;      // the "Proxy" setting; empty for the system's or the environment's
    std::stop_token stop;   // ends a running curl at once when a stop is requested
};

// The remote file name for a catalogue number the secondary source publishes; empty otherwise.
std::string SecondaryFileName(int catalogueNumber);

// The downloader program in folder: curl.exe on Windows, curl elsewhere.
std::string CurlProgramPath(const std::string& programDir);

// The secondary source as the historic step asks it, through the curl program, for one of its seven
// satellites. A source that did not answer (no connection, a time-out, a refusal) is not asked
// again by this object, which lives for one run's historic step; one line says so.
class SecondarySource : public ElementSetSource {
public:
    explicit SecondarySource(SecondarySourceSettings settings) : settings_(std::move(settings)) {}

    // Offers the delivered set to AppendIfNewer; true when this source answered for the file.
    bool Update(const std::string& catalogueNumber, const HistoricFile& file,
                HistoricUpdates& updates) override;

private:
    SecondarySourceSettings settings_;
    bool silent_ = false;
};

} // namespace orvane
