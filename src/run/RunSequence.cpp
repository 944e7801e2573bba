#include "run/RunSequence.h"

#include "archive/HistoricArchive.h"
#include "history/LateElements.h"
#include "service/ActiveList.h"
#include "service/Favourites.h"
#include "service/FreshDownload.h"
#include "service/GroupDownload.h"
#include "service/RunContext.h"
#include "service/RunGroups.h"
#include "service/ServiceAddresses.h"
#include "settings/FavouritesFileName.h"
#include "settings/ServiceOrigin.h"
#include "settings/SettingsTable.h"
#include "utils/DateTime.h"
#include "utils/ErrorText.h"
#include "utils/FileEntries.h"
#include "utils/Paths.h"
#include "utils/UserInterface.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace orvane {

namespace {

// How often a run waiting for another one's lock tries again.
constexpr std::chrono::milliseconds LockRetryInterval{250};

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

// "a, b and c"
std::string Enumeration(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

} // namespace

RunSequence::RunSequence(RunSetup setup, RunEvents& events)
    : setup_(std::move(setup)), events_(events)
{
    if (!setup_.now)
        setup_.now = NowUTC;
    http_.SetProxy(setup_.hosts.proxy);
}

RunSequence::~RunSequence() = default;

bool RunSequence::FetchActiveList(std::stop_token stop)
{
    UseStop(std::move(stop));
    // Whatever ends the fetch, the window must not go on showing it as under way.
    const RunEnd ended(events_);
    listUsable_ = false;
    const bool loaded = LoadList(nullptr);
    const std::size_t count = activeList_.Count();
    // A fetch that failed by hand has said why on the status line already.
    if (listUsable_)
        ReportDone("Start-up fetch done: the Active List holds " + std::to_string(count) +
                   (count == 1 ? " satellite" : " satellites"));
    else
        ReportDone("Start-up fetch done: no usable Active List", loaded);
    return loaded;
}

void RunSequence::ReportDone(const std::string& summary, bool onStatusLine)
{
    events_.AddToLog(summary);
    if (onStatusLine)
        events_.SetStatusText(FormatDateTime("hh:nn:ss", setup_.now()) + " UTC  " + summary, false);
}

bool RunSequence::LoadList(const RunChoices* run)
{
    events_.ShowProgress(ActiveListStep, 0, 1);
    events_.AddToLog("Get active list");
    RunContext ctx = Context();
    bool obtained = false;
    try {
        // A host value that cannot be asked is an error even when a fresh list would be reused:
        // it is told at once, not only when the list has grown old.
        if (const std::string problem =
                HostValueProblem(Setting::ElementsHost, setup_.hosts.elements);
            !problem.empty())
            throw HostValueError(problem);
        obtained = LoadActiveList(ctx, elementsService_);
    } catch (...) {
        const std::string error = CurrentErrorText();
        if (stop_.stop_requested()) {
            ReportStopped(Step::ActiveList, run);
            return false;
        }
        ReportError(error, "Active List");
        // By hand the fetch ends here, as after any error, and the next run tries again.
        // Unattended, the run goes on as after a list that is too small, so that it still tries
        // the groups and ends by itself.
        if (!setup_.automatic) {
            events_.SetStatusText("Active List not obtained: " + error, false);
            return false;
        }
        events_.CloseProgram();
        return true;
    }
    events_.ShowProgress(ActiveListStep, 1, 1);
    if (!obtained) {
        ReportListNotObtained();
        events_.CloseProgram();
    }
    listLoaded_ = true;
    listUsable_ = obtained;
    return true;
}

void RunSequence::ReportListNotObtained()
{
    const std::string caption = "Could not get this file from " + setup_.hosts.elements;
    const std::string address = ActiveListUrl(setup_.hosts.elements, setup_.hosts.elementsFormat);
    events_.LogFailure(caption + ": " + address);
    events_.Notify(address, caption);
}

void RunSequence::Run(const RunChoices& choices, std::stop_token stop)
{
    UseStop(std::move(stop));
    groups_ = GroupsOfRun(choices.tickedGroups, choices.moreGroups);
    groupsDone_ = 0;
    counts_ = {};
    counts_.groups = groups_.groups.size();
    counts_.favouritesAsked = !choices.favourites.empty();
    if (!setup_.automatic)
        elementsService_ = {};
    [&] {
        if (!setup_.automatic && !listLoaded_ && !LoadList(&choices))
            return;
        switch (LockGroupFolder(choices.groupFolder)) {
        case Lock::Taken:
            break;
        case Lock::Stopped:
            ReportStopped(Step::Groups, &choices);
            return;
        case Lock::TimedOut:
            return;
        }
        // The secondary source answers for few files and is asked only by the historic step, but
        // its downloads need not wait for the groups: they run beside them.
        const SecondarySourceSettings secondary = SecondarySettings(choices);
        // Each step on its own: one that fails must not keep the later ones from their turn.
        RunStep([&] { GetGroups(choices); });
        if (stop_.stop_requested())
            return ReportStopped(Step::Groups, &choices);
        if (!choices.favourites.empty())
            RunStep([&] { SaveFavouritesFile(choices); });
        if (stop_.stop_requested())
            return ReportStopped(Step::HistoricFiles, &choices);
        RunStep([&] { UpdateHistoricFiles(choices, secondary); });
        if (stop_.stop_requested())
            ReportStopped(Step::HistoricFiles, &choices);
    }();
    groupFolderLock_.Release();
    ReportDone(RunSummaryText(counts_));
    events_.RunEnded();
    if (setup_.automatic) {
        Pause(setup_.autoCloseDelay);
        events_.CloseProgram();
    }
}

RunSequence::Lock RunSequence::LockGroupFolder(const std::string& groupFolder)
{
    const std::string path = IncludeTrailingPathDelimiter(groupFolder) + RunLockFileName;
    // A folder the lock cannot be made in is no reason to hold the run back: its steps tell
    // what is wrong with the folder themselves.
    if (groupFolderLock_.TryLock(path) != platform::FileLock::Attempt::HeldElsewhere)
        return Lock::Taken;
    const std::string waiting =
        "Another Orvane is running in " + groupFolder + ": waiting for it to end";
    events_.SetStatusText(waiting, false);
    events_.AddToLog(waiting);
    const auto deadline = std::chrono::steady_clock::now() + setup_.lockWait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!Pause(LockRetryInterval))
            return Lock::Stopped;
        if (groupFolderLock_.TryLock(path) != platform::FileLock::Attempt::HeldElsewhere)
            return Lock::Taken;
    }
    const std::string notDone = "Run not done: another Orvane is still running in " + groupFolder;
    events_.SetStatusText(notDone, false);
    events_.LogFailure(notDone);
    return Lock::TimedOut;
}

void RunSequence::UseStop(std::stop_token stop)
{
    stop_ = std::move(stop);
    http_.SetStopToken(stop_);
}

bool RunSequence::Pause(std::chrono::milliseconds duration)
{
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    woken.wait_for(lock, stop_, duration, [] { return false; });
    return !stop_.stop_requested();
}

// "*** Run stopped: groups Weather, Amateur and the historic files were not done"
void RunSequence::ReportStopped(Step from, const RunChoices* run)
{
    std::vector<std::string> notDone;
    if (from == Step::ActiveList)
        notDone.push_back("the Active List");
    if (from <= Step::Groups && groupsDone_ < groups_.groups.size()) {
        std::vector<std::string> captions;
        for (std::size_t i = groupsDone_; i < groups_.groups.size(); ++i)
            captions.push_back(groups_.groups[i].caption);
        std::string names;
        for (const std::string& caption : captions)
            names += (names.empty() ? "" : ", ") + caption;
        notDone.push_back((captions.size() == 1 ? "group " : "groups ") + names);
    }
    if (run && from <= Step::Favourites && !run->favourites.empty())
        notDone.push_back("the favourites file");
    // The start-up fetch alone has nothing more to do.
    if (run)
        notDone.push_back("the historic files");
    const bool plural = notDone.size() > 1 || notDone.back().starts_with("groups ") ||
                        notDone.back() == "the historic files";
    events_.SetStatusText("Run stopped", false);
    events_.LogFailure("Run stopped: " + Enumeration(notDone) + (plural ? " were" : " was") +
                       " not done");
}

void RunSequence::GetGroups(const RunChoices& choices)
{
    events_.SetStatusText("Getting selected groups from " + setup_.hosts.elements, true);
    events_.AddToLog("Get groups");
    if (!CanAsk(Setting::ElementsHost, setup_.hosts.elements)) {
        groupsDone_ = groups_.groups.size();
        return;
    }
    for (const std::string& problem : groups_.problems)
        events_.LogFailure(problem);
    const std::size_t count = groups_.groups.size();
    // The next request goes out as soon as the answer before it is judged, while that answer's
    // files are written: the service sees one request after the other, without pauses between.
    RunContext aheadContext = Context();
    GroupRequestAhead ahead(aheadContext);
    const auto sendNextDue = [&](std::size_t from) {
        for (std::size_t i = from; i < count; ++i) {
            const NamedGroup& group = groups_.groups[i];
            if (stop_.stop_requested() || !elementsService_.MayAsk() ||
                (group.fromMoreGroups && !elementsService_.MayAskMoreGroups()))
                return;
            const std::string path = GroupFilePath(choices.groupFolder, group.Entry());
            if (!IsFreshDownload(path, setup_.now())) {
                ahead.Send(group.Entry(), path);
                return;
            }
        }
    };
    sendNextDue(0);
    for (; groupsDone_ < count && !stop_.stop_requested(); ++groupsDone_) {
        const NamedGroup& group = groups_.groups[groupsDone_];
        if (group.fromMoreGroups && !elementsService_.MayAskMoreGroups()) {
            // The ticked groups come first, so only typed names are left.
            events_.LogFailure(MoreGroupsNotAskedText(
                elementsService_.NotFoundAnswers(),
                {groups_.groups.begin() + static_cast<std::ptrdiff_t>(groupsDone_),
                 groups_.groups.end()}));
            groupsDone_ = count;
            break;
        }
        events_.ShowProgress(GroupsStep, groupsDone_, count);
        events_.SetStatusText("Getting group: " + group.caption, true);
        WatchedReports watched(events_);
        RunContext ctx = Context(watched);
        ctx.alpha5Groups = choices.alpha5Groups;
        const bool current =
            IsFreshDownload(GroupFilePath(choices.groupFolder, group.Entry()), setup_.now());
        const std::size_t next = groupsDone_ + 1;
        GetGroup(ctx, elementsService_, group.Entry(), choices.groupFolder, &ahead,
                 [&] { sendNextDue(next); });
        events_.GroupDone({group.caption, watched.failed, watched.lastLine});
        // A group whose request the stop cut short is one not done.
        if (stop_.stop_requested() && watched.failed)
            return;
        ++(watched.failed ? counts_.failed : current ? counts_.current : counts_.fetched);
    }
    if (stop_.stop_requested())
        return;
    events_.ShowProgress(GroupsStep, count, count);
    events_.SetStatusText("Groups complete", false);
}

void RunSequence::SaveFavouritesFile(const RunChoices& choices)
{
    RunContext ctx = Context();
    events_.ShowProgress(FavouritesStep, 0, 1);
    events_.SetStatusText("Getting favourites from the Active List", true);
    // An emptied name stands for the default, as for the command line; one with a folder part
    // would write outside the group folder.
    const std::string name = choices.favouritesFileName.empty()
                                 ? TextDefault(Setting::FavouritesFilename)
                                 : choices.favouritesFileName;
    if (const std::string problem = FavouritesFileNameProblem(name); !problem.empty()) {
        events_.LogFailure("Favourites not saved: " + problem);
        counts_.favourites = FavouritesSaved{};
    } else {
        counts_.favourites = SaveFavourites(
            ctx, choices.favourites, IncludeTrailingPathDelimiter(choices.groupFolder) + name);
    }
    events_.FavouritesNoted(ReportMissingAndLateFavourites(
        activeList_, choices.favourites, setup_.now(), choices.staleAfterDays, events_));
    events_.ShowProgress(FavouritesStep, 1, 1);
    events_.SetStatusText("Favourites complete", true);
}

SecondarySourceSettings RunSequence::SecondarySettings(const RunChoices& choices)
{
    SecondarySourceSettings settings{choices.useSecondarySource, setup_.hosts.secondary,
                                     setup_.programDir, setup_.hosts.proxy, stop_};
    std::vector<std::string> historicFiles;
    ListFiles(IncludeTrailingPathDelimiter(choices.historicFolder) + "*.txt", historicFiles);
    // Without a historic file the source would be asked for nothing.
    if (!settings.use || historicFiles.empty())
        return settings;
    if (!HostValueProblem(Setting::SecondaryHost, settings.host).empty())
        return settings; // told by the historic step
    settings.downloads = std::make_shared<SecondaryDownloads>(settings);
    settings.downloads->StartAll();
    return settings;
}

// The one place the historic step is called from.
void RunSequence::UpdateHistoricFiles(const RunChoices& choices, SecondarySourceSettings secondary)
{
    // Without a usable secondary host the files are still brought up to date from the Active List.
    secondary.use = secondary.use && CanAsk(Setting::SecondaryHost, setup_.hosts.secondary);
    const std::string folder = IncludeTrailingPathDelimiter(choices.historicFolder);
    counts_.historic =
        UpdateHistoricData(folder, activeList_, secondary, events_, setup_.now, stop_);
    if (!stop_.stop_requested())
        ReportLateHistoricFiles(folder, setup_.now(), choices.staleAfterDays, events_);
}

bool RunSequence::CanAsk(Setting hostSetting, const std::string& hostValue)
{
    const std::string problem = HostValueProblem(hostSetting, hostValue);
    if (!problem.empty())
        events_.LogFailure(problem);
    return problem.empty();
}

void RunSequence::RunStep(const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        // What a stop cut short is told by the stop's own line.
        if (!stop_.stop_requested())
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
