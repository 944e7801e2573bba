#include "run/RunSequence.h"

#include "archive/HistoricArchive.h"
#include "service/ActiveList.h"
#include "service/Favourites.h"
#include "service/GroupDownload.h"
#include "service/RunContext.h"
#include "service/RunGroups.h"
#include "utils/ErrorText.h"
#include "utils/Paths.h"
#include "utils/UserInterface.h"
#include "utils/Utils.h"

#include <chrono>
#include <thread>

namespace orvane {

namespace {

constexpr std::chrono::milliseconds AutoCloseDelay{1200};

} // namespace

RunSequence::RunSequence(RunSetup setup, RunEvents& events)
    : setup_(std::move(setup))
    , events_(events)
{
    if (!setup_.now)
        setup_.now = NowUTC;
    http_.SetProxy(setup_.hosts.proxy);
}

RunSequence::~RunSequence() = default;

bool RunSequence::FetchActiveList()
{
    events_.AddToLog("Get active list");
    RunContext ctx = Context();
    bool obtained = false;
    try {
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
    if (setup_.automatic) {
        std::this_thread::sleep_for(AutoCloseDelay);
        events_.CloseProgram();
    }
}

void RunSequence::GetGroups(const RunChoices& choices)
{
    RunContext ctx = Context();
    ctx.alpha5Groups = choices.alpha5Groups;
    events_.SetStatusText("Getting selected groups from " + setup_.hosts.elements, true);
    events_.AddToLog("Get groups");
    const RunGroups groups = GroupsOfRun(choices.tickedGroups, choices.moreGroups);
    for (const std::string& problem : groups.problems)
        events_.LogFailure(problem);
    for (const NamedGroup& group : groups.groups) {
        events_.SetStatusText("Getting group: " + group.caption, true);
        GetGroup(ctx, elementsService_, group.Entry(), choices.groupFolder);
    }
    events_.SetStatusText("Groups complete", false);
}

void RunSequence::SaveFavouritesFile(const RunChoices& choices)
{
    RunContext ctx = Context();
    events_.SetStatusText("Getting favourites from the Active List", true);
    const std::string fileName =
        IncludeTrailingPathDelimiter(choices.groupFolder) + choices.favouritesFileName;
    SaveFavourites(ctx, choices.favourites, fileName);
    events_.SetStatusText("Favourites complete", true);
}

// The one place the historic step is called from.
void RunSequence::UpdateHistoricFiles(const RunChoices& choices)
{
    UpdateHistoricData(IncludeTrailingPathDelimiter(choices.historicFolder), activeList_,
                       {choices.useSecondarySource, setup_.hosts.secondary, setup_.currentDir,
                        setup_.programDir, setup_.hosts.proxy},
                       events_);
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
    return {events_,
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
