#pragma once

#include "archive/SecondarySource.h"
#include "elements/CatalogueIndex.h"
#include "platform/FileLock.h"
#include "service/HttpClient.h"
#include "service/RunGroups.h"
#include "service/ServiceGuard.h"
#include "run/RunChoices.h"
#include "run/RunEvents.h"
#include "run/RunSummary.h"
#include "settings/ServiceHosts.h"
#include "utils/DateTime.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>

namespace orvane {

struct RunContext;

// Where and when a run works: fixed when the program starts.
struct RunSetup {
    bool automatic = false; // started by a scheduler: nobody waits at the screen
    ServiceHosts hosts;
    Clock now;              // NowUTC when not set
    std::string currentDir; // folder of the Active List cache; empty for the process's own
    std::string programDir; // the executable's folder, where the curl program is looked for
    // An automatic run closes the program this long after its run, so that its end can be seen.
    std::chrono::milliseconds autoCloseDelay{1200};
    // How long a run waits for another program's run in the same group folder to end.
    std::chrono::milliseconds lockWait{std::chrono::minutes(1)};
};

// The file in the group folder that a run holds locked, so that two programs never work on the
// same folder at once.
inline constexpr const char* RunLockFileName = "Orvane.lock";

// The program's work without its window: the start-up fetch of the Active List, then on each
// run the ticked groups, the favourites file and the historic files, in this order. It owns the
// catalogue index and the HTTP client and reports everything through its events. Its calls may
// be made from any thread, one at a time; each ends soon after its stop token is triggered,
// naming what it left undone on one failure line.
class RunSequence {
public:
    RunSequence(RunSetup setup, RunEvents& events);
    ~RunSequence();
    RunSequence(const RunSequence&) = delete;
    RunSequence& operator=(const RunSequence&) = delete;

    // Logs "Get active list" and loads the Active List from its cache or the service. When no
    // usable list was obtained the user is told and the program is closed; an automatic run then
    // still goes on to its run. When an error or a stop ended the fetch of a program started by
    // hand, the status line says so, the next run fetches the list first, and the result is false.
    bool FetchActiveList(std::stop_token stop = {});

    // The groups, the favourites file and the historic files, while holding the group folder's
    // lock. An error one step does not catch is reported and the next step runs all the same.
    // However the run ends, it logs what it did on one line (RunSummaryText), which the status
    // line shows with the time. An automatic run then waits autoCloseDelay and closes the program.
    void Run(const RunChoices& choices, std::stop_token stop = {});

    bool Automatic() const { return setup_.automatic; }
    const CatalogueIndex& ActiveList() const { return activeList_; }

private:
    enum class Step { ActiveList, Groups, Favourites, HistoricFiles };
    enum class Lock { Taken, Stopped, TimedOut };

    // The fetch of the Active List, at start-up or before the run given; false when it ended
    // without a list to work with.
    bool LoadList(const RunChoices* run);
    Lock LockGroupFolder(const std::string& groupFolder);
    // The stop of the call under way, for every step and the HTTP client.
    void UseStop(std::stop_token stop);
    // Waits, or less when a stop comes first; false after a stop.
    bool Pause(std::chrono::milliseconds duration);
    // Logs the steps of the run from the one given on, and its groups not done, as not done;
    // without a run, the start-up fetch.
    void ReportStopped(Step from, const RunChoices* run);
    void GetGroups(const RunChoices& choices);
    void SaveFavouritesFile(const RunChoices& choices);
    // How the historic step is to reach the secondary source; with its downloads started now
    // when it will be asked.
    SecondarySourceSettings SecondarySettings(const RunChoices& choices);
    void UpdateHistoricFiles(const RunChoices& choices, SecondarySourceSettings secondary);
    void RunStep(const std::function<void()>& step);
    // Whether the host value can be asked (HostValueProblem); when not, that is logged as a
    // failure.
    bool CanAsk(Setting hostSetting, const std::string& hostValue);
    void ReportError(const std::string& error, const std::string& step = {});
    void ReportListNotObtained();
    RunContext Context();
    RunContext Context(UserInterface& ui);
    // Logs the line that ends the start-up fetch or the run, and shows it with the time.
    void ReportDone(const std::string& summary, bool onStatusLine = true);

    RunSetup setup_;
    RunEvents& events_;
    std::stop_token stop_;
    CatalogueIndex activeList_;
    // False until the start-up fetch succeeded: a run started by hand then fetches the list first.
    bool listLoaded_ = false;
    bool listUsable_ = false;    // the last fetch obtained a list large enough to work with
    RunGroups groups_;           // of the run under way
    std::size_t groupsDone_ = 0; // of groups_, in order
    RunCounts counts_;           // of the run under way
    platform::FileLock groupFolderLock_;
    HttpClient http_;
    // Unattended, the start-up fetch and the run are one run; by hand each run is one.
    ServiceGuard elementsService_;
};

} // namespace orvane
