#include "run/RunSequence.h"

#include "archive/HistoricArchive.h"
#include "history/LateElements.h"
#include "service/ActiveList.h"
#include "service/Favourites.h"
#include "service/GroupDownload.h"
#include "service/RunContext.h"
#include "service/RunGroups.h"
#include "settings/ServiceOrigin.h"
#include "utils/ErrorText.h"
#include "utils/Paths.h"
#include "utils/UserInterface.h"
#include "utils/Utils.h"

#include <chrono>
#include <thread>

namespace orvane {

namespace {

constexpr std::chrono::milliseconds AutoCloseDelay{1200};

const std::string ActiveListStep = "Active List";
const std::string GroupsStep = "Groups";
const std::string FavouritesStep = "Favourites";

// Tells the run's end when it goes out of scope, however that happens.
class RunEnd {
public:
    explicit RunEnd(RunEvents& events) : events_(events) {}
    ~RunEnd() { events_.RunEnded(); }
    RunEnd(const RunEnd&) = delete;
    RunEnd& operator=(const RunEnd&) = delete;

private:
    RunEvents& events_;
};

// Passes a step's reports on, noting the last line logged and whether a failure was among them.
class WatchedReports : public UserInterface {
public:
    explicit WatchedReports(UserInterface& shown) : shown_(shown) {}

    void AddToLog(const std::string& message) override
    {
        lastLine = message;
        shown_.AddToLog(message);
    }
    void LogFailure(const std::string& message) override
    {
        failed = true;
        lastLine = "*** " + message;
        shown_.LogFailure(message);
    }
    void SetStatusText(const std::string& text, bool repaint) override
    {
        shown_.SetStatusText(text, repaint);
    }
    void SetStatusHint(const std::string& hint) override { shown_.SetStatusHint(hint); }
    void ShowProgress(const std::string& step, std::size_t done, std::size_t total) override
    {
        shown_.ShowProgress(step, done, total);
    }
    void Notify(const std::string& text, const std::string& caption) override
    {
        shown_.Notify(text, caption);
    }

    std::string lastLine;
    bool failed = false;

private:
    UserInterface& shown_;
};

} // namespace

RunSequence::RunSequence(RunSetup setup, RunEvents& events)
    : setup_(std::move(setup))
    , events_(events)
{
    if (!setup_.now)
        setup_.now = NowUTC;
    http_.SetProxy(setup_.hosts.proxy);
    http_.SetBeforeRequest([this] { events_.BeforeWaiting(); });
}

RunSequence::~RunSequence() = default;

bool RunSequence::FetchActiveList()
{
    // Whatever ends the fetch, the window must not go on showing it as under way.
    const RunEnd ended(events_);
    events_.ShowProgress(ActiveListStep, 0, 1);
    events_.AddToLog("Get active list");
    RunContext ctx = Context();
    bool obtained = false;
    try {
        // A host value that cannot be asked is an error even when a fresh list would be reused:
        // it is told at once, not only when the list has grown old.
        ServiceOrigin("ElementsHost", setup_.hosts.elements);
        obtained = LoadActiveList(ctx, elementsService_);
    } catch (...) {
        ReportError(CurrentErrorText(), "Active List");
        // By hand the fetch ends here, as after any error, and the program waits for the user.
        // Unattended, the run goes on as after a list that is too small, so that it still tries
        // the groups and ends by itself.
        if (!setup_.automatic)
            return false;
        events_.CloseProgram();
        return true;
    }
    events_.ShowProgress(ActiveListStep, 1, 1);
    if (!obtained) {
        ReportListNotObtained();
        events_.CloseProgram();
    }
    return true;
}

void RunSequence::ReportListNotObtained()
{
    const std::string caption = "Could not get this file from " + setup_.hosts.elements;
    const std::string address = ActiveListUrl(setup_.hosts.elements, setup_.hosts.elementsFormat);
    events_.LogFailure(caption + ": " + address);
    events_.Notify(address, caption);
}

void RunSequence::Run(const RunChoices& choices)
{
    if (!setup_.automatic)
        elementsService_ = {};
    // Each step on its own: one that fails must not keep the later ones from their turn.
    RunStep([&] { GetGroups(choices); });
    if (!choices.favourites.empty())
        RunStep([&] { SaveFavouritesFile(choices); });
    RunStep([&] { UpdateHistoricFiles(choices); });
    events_.RunEnded();
    if (setup_.automatic) {
        std::this_thread::sleep_for(AutoCloseDelay);
        events_.CloseProgram();
    }
}

void RunSequence::GetGroups(const RunChoices& choices)
{
    events_.SetStatusText("Getting selected groups from " + setup_.hosts.elements, true);
    events_.AddToLog("Get groups");
    if (!CanAsk("ElementsHost", setup_.hosts.elements))
        return;
    const RunGroups groups = GroupsOfRun(choices.tickedGroups, choices.moreGroups);
    for (const std::string& problem : groups.problems)
        events_.LogFailure(problem);
    const std::size_t count = groups.groups.size();
    for (std::size_t done = 0; done < count; ++done) {
        const NamedGroup& group = groups.groups[done];
        events_.ShowProgress(GroupsStep, done, count);
        events_.SetStatusText("Getting group: " + group.caption, true);
        WatchedReports watched(events_);
        RunContext ctx = Context(watched);
        ctx.alpha5Groups = choices.alpha5Groups;
        GetGroup(ctx, elementsService_, group.Entry(), choices.groupFolder);
        events_.GroupDone({group.caption, watched.failed, watched.lastLine});
    }
    events_.ShowProgress(GroupsStep, count, count);
    events_.SetStatusText("Groups complete", false);
}

void RunSequence::SaveFavouritesFile(const RunChoices& choices)
{
    RunContext ctx = Context();
    events_.ShowProgress(FavouritesStep, 0, 1);
    events_.SetStatusText("Getting favourites from the Active List", true);
    const std::string fileName =
        IncludeTrailingPathDelimiter(choices.groupFolder) + choices.favouritesFileName;
    SaveFavourites(ctx, choices.favourites, fileName);
    ReportMissingAndLateFavourites(activeList_, choices.favourites, setup_.now(),
                                   choices.staleAfterDays, events_);
    events_.ShowProgress(FavouritesStep, 1, 1);
    events_.SetStatusText("Favourites complete", true);
}

// The one place the historic step is called from.
void RunSequence::UpdateHistoricFiles(const RunChoices& choices)
{
    // Without a usable secondary host the files are still brought up to date from the Active List.
    const bool useSecondary =
        choices.useSecondarySource && CanAsk("SecondaryHost", setup_.hosts.secondary);
    const std::string folder = IncludeTrailingPathDelimiter(choices.historicFolder);
    UpdateHistoricData(folder, activeList_,
                       {useSecondary, setup_.hosts.secondary, setup_.currentDir,
                        setup_.programDir, setup_.hosts.proxy},
                       events_);
    ReportLateHistoricFiles(folder, setup_.now(), choices.staleAfterDays, events_);
}

bool RunSequence::CanAsk(const char* valueName, const std::string& hostValue)
{
    try {
        ServiceOrigin(valueName, hostValue);
        return true;
    } catch (const HostValueError& error) {
        events_.LogFailure(error.what());
        return false;
    }
}

void RunSequence::RunStep(const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        ReportError(CurrentErrorText());
    }
}

// An error that no step caught: logged, with the step it ended when that is known, and shown.
void RunSequence::ReportError(const std::string& error, const std::string& step)
{
    events_.LogFailure(step.empty() ? error : step + ": " + error);
    events_.ShowError(error);
}

RunContext RunSequence::Context()
{
    return Context(events_);
}

RunContext RunSequence::Context(UserInterface& ui)
{
    return {ui,
            activeList_,
            http_,
            setup_.hosts.elements,
            setup_.hosts.secondary,
            setup_.now,
            setup_.currentDir,
            setup_.programDir,
            setup_.hosts.elementsFormat};
}

} // namespace orvane
