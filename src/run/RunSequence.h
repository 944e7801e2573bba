#pragma once

#include "elements/CatalogueIndex.h"
#include "service/HttpClient.h"
#include "service/ServiceGuard.h"
#include "run/RunChoices.h"
#include "run/RunEvents.h"
#include "settings/ServiceHosts.h"
#include "utils/DateTime.h"

#include <functional>
#include <memory>
#include <string>

namespace orvane {

struct RunContext;

// Where and when a run works: fixed when the program starts.
struct RunSetup {
    bool automatic = false;  // started by a scheduler: nobody waits at the screen
    ServiceHosts hosts;
    Clock now;               // NowUTC when not set
    std::string currentDir;  // folder of the Active List cache; empty for the process's own
    std::string programDir;  // the executable's folder, where the curl program is looked for
};

// The program's work without its window: the start-up fetch of the Active List, then on each
// run the ticked groups, the favourites file and the historic files, in this order. It owns the
// catalogue index and the HTTP client and reports everything through its events.
class RunSequence {
public:
    RunSequence(RunSetup setup, RunEvents& events);
    ~RunSequence();
    RunSequence(const RunSequence&) = delete;
    RunSequence& operator=(const RunSequence&) = delete;

    // Logs "Get active list" and loads the Active List from its cache or the service. When no
    // usable list was obtained the user is told and the program is closed; an automatic run then
    // still goes on to its run. False when an error ended the fetch of a run started by hand: Run
    // stays unavailable and the program waits for the user.
    bool FetchActiveList();

    // The groups, the favourites file and the historic files. An error one step does not catch is
    // reported and the next step runs all the same. An automatic run then waits 1.2 s and closes
    // the program.
    void Run(const RunChoices& choices);

    bool Automatic() const { return setup_.automatic; }
    const CatalogueIndex& ActiveList() const { return activeList_; }

private:

    void GetGroups(const RunChoices& choices);
    void SaveFavouritesFile(const RunChoices& choices);
    void UpdateHistoricFiles(const RunChoices& choices);
    void RunStep(const std::function<void()>& step);
    // Whether the host value can be asked (ServiceOrigin); when not, that is logged as a failure.
    bool CanAsk(const char* valueName, const std::string& hostValue);
    void ReportError(const std::string& error, const std::string& step = {});
    void ReportListNotObtained();
    RunContext Context();
    RunContext Context(UserInterface& ui);

    RunSetup setup_;
    RunEvents& events_;
    CatalogueIndex activeList_;
    HttpClient http_;
    // Unattended, the start-up fetch and the run are one run; by hand each run is one.
    ServiceGuard elementsService_;
};

} // namespace orvane
