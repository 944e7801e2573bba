#pragma once

#include "archive/ElementSetSource.h"
#include "platform/Process.h"

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace orvane {

class SecondaryDownloads;

// How the secondary source is reached in a run.
struct SecondarySourceSettings {
    bool use = true;  // the "Use EUMETSAT" option
    std::string host; // the SecondaryHost value: host[:port], with http:// or https:// at will
    std::string programDir; // folder of the executable, where the curl program is looked for
    std::string proxy;      // the Proxy setting; empty for the system's or the environment's
    std::stop_token stop;   // ends a running curl at once when a stop is requested
    // The downloads the run started at its beginning; none: each file is downloaded when the
    // historic step asks for it.
    std::shared_ptr<SecondaryDownloads> downloads;
};

// The remote file name for a catalogue number the secondary source publishes; empty otherwise.
std::string SecondaryFileName(int catalogueNumber);

// The downloader program in folder: curl.exe on Windows, curl elsewhere.
std::string CurlProgramPath(const std::string& programDir);

// The files of the secondary source, each downloaded by a curl process of its own, bounded in
// time and size. Started all at once, they run beside the rest of the run, at most one process
// per file; a stop ends them all. Used from one thread.
class SecondaryDownloads {
public:
    explicit SecondaryDownloads(SecondarySourceSettings settings);

    // Starts the download of every file of the source at once.
    void StartAll();

    // curl's run for the remote file: the one started, waited for, else one run now. None when
    // the host value cannot be asked.
    std::optional<platform::ProgramOutput> Take(const std::string& remoteName);

private:
    std::optional<std::string> Url(const std::string& remoteName) const;

    SecondarySourceSettings settings_;
    std::map<std::string, std::shared_future<platform::ProgramOutput>> runs_;
};

// The secondary source as the historic step asks it, through the curl program, for one of its seven
// satellites. A source that did not answer (no connection, a time-out, a refusal) is not asked
// again by this object, which lives for one run's historic step; one line says so.
class SecondarySource : public ElementSetSource {
public:
    explicit SecondarySource(SecondarySourceSettings settings);

    // Offers the delivered set to AppendIfNewer; true when this source answered for the file.
    bool Update(const std::string& catalogueNumber, const HistoricFile& file,
                HistoricUpdates& updates) override;

private:
    SecondarySourceSettings settings_;
    std::shared_ptr<SecondaryDownloads> downloads_;
    bool silent_ = false;
};

} // namespace orvane
