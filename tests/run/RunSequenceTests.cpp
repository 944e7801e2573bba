// The run as the window drives it, its events recorded: the start-up fetch's outcomes and the
// three steps, each of which runs whatever became of the one before.
#include "run/RunSequence.h"
#include "elements/ElementLineCheck.h"

#include "support/ForwardProxy.h"
#include "support/HttpTestServer.h"
#include "support/RealTestData.h"
#include "support/ShellQuoted.h"
#include "support/SyntheticElementSets.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"
#include "support/TleAsOmmCsv.h"
#include "utils/Paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stop_token>
#include <thread>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::StartsWith;

const std::string ActivePath = "/NORAD/elements/gp.php?GROUP=active&FORMAT=csv";

// Records the run's events in order, as "log: ...", "status: ...", "status!: ..." (repainted at
// once), "hint: ...", "box: <caption>: <text>", "error: ..." and "close".
class RecordingRunEvents : public RunEvents {
public:
    void AddToLog(const std::string& message) override { events.push_back("log: " + message); }
    void LogFailure(const std::string& message) override
    {
        ++failures;
        AddToLog("*** " + message);
    }
    void SetStatusText(const std::string& text, bool repaint) override
    {
        events.push_back((repaint ? "status!: " : "status: ") + text);
    }
    void SetStatusHint(const std::string& hint) override { events.push_back("hint: " + hint); }
    void Notify(const std::string& text, const std::string& caption) override
    {
        events.push_back("box: " + caption + ": " + text);
    }
    void ShowError(const std::string& error) override { events.push_back("error: " + error); }
    void CloseProgram() override { events.push_back("close"); }
    // Recorded apart from the other events, which the tests compare in order.
    void ShowProgress(const std::string& step, std::size_t done, std::size_t total) override
    {
        progress.push_back(step + " " + std::to_string(done) + "/" + std::to_string(total));
    }
    void GroupDone(const GroupOutcome& outcome) override
    {
        groups.push_back(outcome.name + (outcome.failed ? " failed: " : ": ") + outcome.lastLine);
    }
    void FavouritesNoted(const std::vector<FavouriteNote>& notes) override
    {
        for (const FavouriteNote& note : notes)
            events.push_back("noted: " + note.number);
    }
    void RunEnded() override { progress.push_back("ended"); }

    bool Has(const std::string& event) const
    {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    std::size_t IndexOf(const std::string& event) const
    {
        return static_cast<std::size_t>(std::find(events.begin(), events.end(), event) -
                                        events.begin());
    }

    std::vector<std::string> events;
    std::vector<std::string> progress;
    std::vector<std::string> groups;
    int failures = 0;
};

class RunSequenceTest : public ::testing::Test {
protected:
    std::string Folder(const std::string& name) const
    {
        const std::string folder = IncludeTrailingPathDelimiter(dir.File(name));
        std::filesystem::create_directories(folder);
        return folder;
    }

    RunSetup Setup(bool automatic, const std::string& elementsHost) const
    {
        RunSetup setup;
        setup.automatic = automatic;
        setup.hosts.elements = elementsHost;
        setup.hosts.secondary = RefusingHostPort();
        setup.currentDir = Folder("work");
        setup.programDir = Folder("program");
        return setup;
    }

    // An Active List larger than 1,000,000 bytes that holds 25544.
    static std::string ActiveList()
    {
        std::string body = SyntheticElementSet("25544", "ISS (ZARYA)", "26165.50000000");
        return body + SyntheticActiveList(1'000'001);
    }

    HttpTestServer server;
    TempDir dir;
    RecordingRunEvents events;
};

// What the start-up fetch tells and whether the program closes and offers its run afterwards.
TEST_F(RunSequenceTest, StartupFetchOutcomes)
{
    const struct {
        const char* name;
        bool automatic;
        bool refusing;  // the service cannot be reached at all
        bool tooSmall;  // the service answers with far too little
        bool offersRun; // FetchActiveList's result
        bool closes;
        const char* failure; // the start of the failure line, if any
    } cases[] = {
        {"list obtained", false, false, false, true, false, nullptr},
        {"too small by hand", false, false, true, true, true, "*** Could not get this file from "},
        {"too small unattended", true, false, true, true, true,
         "*** Could not get this file from "},
        {"refused by hand", false, true, false, false, false, "*** Active List: GET "},
        {"refused unattended", true, true, false, true, true, "*** Active List: GET "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Folder("work"));
        events = {};
        server.Serve(ActivePath, c.tooSmall ? std::string("far too short") : ActiveList());
        RunSequence run(Setup(c.automatic, c.refusing ? RefusingHostPort() : server.HostPort()),
                        events);

        EXPECT_EQ(run.FetchActiveList(), c.offersRun);

        ASSERT_FALSE(events.events.empty());
        EXPECT_EQ(events.events.front(), "log: Get active list");
        EXPECT_EQ(events.Has("close"), c.closes);
        EXPECT_EQ(events.failures, c.failure ? 1 : 0);
        const auto failure =
            std::find_if(events.events.begin(), events.events.end(),
                         [](const std::string& e) { return e.starts_with("log: ***"); });
        if (c.failure) {
            ASSERT_NE(failure, events.events.end());
            EXPECT_TRUE(failure->substr(5).starts_with(c.failure)) << *failure;
        }
        if (c.tooSmall) {
            const std::string box = "box: Could not get this file from " + server.HostPort() +
                                    ": " + server.Url(ActivePath);
            EXPECT_TRUE(events.Has(box));
            // Told first, then closed.
            EXPECT_LT(events.IndexOf(box), events.IndexOf("close"));
        }
        if (c.refusing) {
            EXPECT_TRUE(
                std::any_of(events.events.begin(), events.events.end(),
                            [](const std::string& e) { return e.starts_with("error: GET "); }));
        }
    }
}

// The proxy named in the settings carries the run's requests.
TEST_F(RunSequenceTest, RequestsGoThroughTheProxyOfTheSettings)
{
    ForwardProxy proxy;
    server.Serve(ActivePath, ActiveList());
    RunSetup setup = Setup(true, server.HostPort());
    setup.hosts.proxy = proxy.Url();
    RunSequence run(setup, events);

    ASSERT_TRUE(run.FetchActiveList());

    EXPECT_EQ(events.failures, 0);
    // HTTPS passes the proxy as a tunnel, which sees no more than the host.
    EXPECT_EQ(proxy.PassedRequests(),
              std::vector<std::string>{"CONNECT " + server.HostPort() + " HTTP/1.1"});
}

// A group file that cannot be read (here a named pipe) ends the group step with an error no step
// catches; the favourites and the historic files are still done, by hand as unattended.
TEST_F(RunSequenceTest, AFailingGroupStepDoesNotSkipTheLaterSteps)
{
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "unattended" : "by hand");
        std::filesystem::remove_all(dir.File("groups"));
        std::filesystem::remove_all(dir.File("historic"));
        events = {};
        server.Serve(ActivePath, ActiveList());
        const std::string groups = Folder("groups");
        ASSERT_EQ(mkfifo((groups + "stations.tle").c_str(), 0600), 0);
        const std::string historic = Folder("historic");
        WriteBytes(historic + "ISS.txt", SyntheticLine1("25544", "24001.50000000") + "\r\n" +
                                             SyntheticLine2("25544") + "\r\n");

        RunSequence run(Setup(automatic, server.HostPort()), events);
        ASSERT_TRUE(run.FetchActiveList());
        RunChoices choices;
        choices.tickedGroups = {"Stations"};
        choices.favourites = {"25544"};
        choices.groupFolder = groups;
        choices.favouritesFileName = "MyFavourites.tle";
        choices.historicFolder = historic;
        choices.useSecondarySource = false;
        run.Run(choices);

        const auto failure = std::find_if(events.events.begin(), events.events.end(), [](auto& e) {
            return e.starts_with("log: *** ") && e.find("stations.tle") != std::string::npos;
        });
        ASSERT_NE(failure, events.events.end());
        const std::size_t failed = static_cast<std::size_t>(failure - events.events.begin());
        ASSERT_LT(failed + 1, events.events.size());
        EXPECT_TRUE(events.events[failed + 1].starts_with("error: ")) << events.events[failed + 1];
        EXPECT_FALSE(events.Has("status: Groups complete"));
        EXPECT_GT(events.IndexOf("log: Favourites saved"), failed);
        EXPECT_GT(events.IndexOf("log: CelesTrak update iss.txt"),
                  events.IndexOf("log: Favourites saved"));
        EXPECT_TRUE(ReadBytes(groups + "MyFavourites.tle").starts_with("ISS (ZARYA)\r\n"));
        EXPECT_EQ(events.failures, 1);
        EXPECT_EQ(events.Has("close"), automatic);
        if (automatic) {
            EXPECT_EQ(events.events.back(), "close");
        }
    }
}

// The run's events in order for a run with a group, one the service does not have, favourites and
// an empty historic folder; its progress and each group's outcome. The run is 17 days after the
// favourite's epoch, 3 more than the favourites' threshold.
TEST_F(RunSequenceTest, RunReportsItsStepsInOrder)
{
    server.Serve(ActivePath, ActiveList());
    server.Serve("/NORAD/elements/gp.php?GROUP=glo-ops&FORMAT=csv", ActiveList());
    RunSetup setup = Setup(false, server.HostPort());
    setup.now = [] { return EncodeDateTime({2026, 7, 1, 12, 0, 0, 0}); };
    RunSequence run(setup, events);
    ASSERT_TRUE(run.FetchActiveList());
    events = {};
    RunChoices choices;
    choices.tickedGroups = {"GLO-ops", "GPS-ops"};
    choices.favourites = {"25544"};
    choices.groupFolder = Folder("groups");
    choices.favouritesFileName = "fav.tle";
    choices.historicFolder = Folder("historic");
    run.Run(choices);

    const std::string host = server.HostPort();
    const std::string noSuchGroup = "*** Group gps-ops FAILED: the service has no such group "
                                    "(HTTP 404); untick it or remove it from More groups";
    // The run's end is told in one line, which the status line shows with the time.
    const std::string summary =
        "Run done: 2 groups (1 fetched, 0 current, 1 failed), favourites 1 of 1, no historic files";
    ASSERT_GE(events.events.size(), 2u);
    EXPECT_THAT(events.events.back(), AllOf(StartsWith("status: "), EndsWith(" UTC  " + summary)));
    events.events.pop_back();
    EXPECT_EQ(events.events.back(), "log: " + summary);
    events.events.pop_back();
    EXPECT_EQ(events.events, (std::vector<std::string>{
                                 "status!: Getting selected groups from " + host, "log: Get groups",
                                 "status!: Getting group: GLO-ops", "log: Getting group GLO-ops",
                                 "status!: Getting group: GPS-ops", "log: Getting group GPS-ops",
                                 "log: " + noSuchGroup, "status: Groups complete",
                                 "status!: Getting favourites from the Active List",
                                 "log: Get your favourites", "log: Favourites saved",
                                 "log: Favourite 25544: the newest element set is 17 days "
                                 "old (epoch 2026-06-14 12:00 UTC)",
                                 "noted: 25544", "status!: Favourites complete"}));
    EXPECT_EQ(events.progress,
              (std::vector<std::string>{"Groups 0/2", "Groups 1/2", "Groups 2/2", "Favourites 0/1",
                                        "Favourites 1/1", "Historic files 0/0", "ended"}));
    EXPECT_EQ(events.groups, (std::vector<std::string>{"GLO-ops: Getting group GLO-ops",
                                                       "GPS-ops failed: " + noSuchGroup}));
    EXPECT_TRUE(FileExists(Folder("groups") + "glo-ops.tle"));
    EXPECT_TRUE(FileExists(Folder("groups") + "fav.tle"));
}

// The favourites file name typed in the window: emptied, it is the default; with a folder part it
// would write outside the group folder, so nothing is written and the run says why.
TEST_F(RunSequenceTest, FavouritesFileNameStaysInTheGroupFolder)
{
    server.Serve(ActivePath, ActiveList());
    RunSequence run(Setup(false, server.HostPort()), events);
    ASSERT_TRUE(run.FetchActiveList());
    const std::string groups = Folder("work") + "groups/";
    std::filesystem::create_directories(groups);
    const struct {
        std::string name;
        std::string failure; // empty: the file is written as written
        std::string written;
    } cases[] = {
        {"", "", groups + "MyFavourites.tle"},
        {"../fav.tle",
         "*** Favourites not saved: \"../fav.tle\" is not a file name alone (the "
         "file lies in the group folder)",
         ""},
        {"..",
         "*** Favourites not saved: \"..\" is not a file name alone (the file lies in the "
         "group folder)",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events = {};
        RunChoices choices;
        choices.favourites = {"25544"};
        choices.groupFolder = groups;
        choices.favouritesFileName = c.name;
        choices.historicFolder = Folder("historic");
        run.Run(choices);
        EXPECT_EQ(events.failures, c.failure.empty() ? 0 : 1);
        if (!c.failure.empty())
            EXPECT_TRUE(events.Has("log: " + c.failure));
        if (!c.written.empty())
            EXPECT_TRUE(FileExists(c.written));
    }
    EXPECT_FALSE(FileExists(Folder("work") + "fav.tle"));
}

// Names typed in More groups follow the ticked groups; a bad name is refused before anything is
// asked, a name whose file a ticked group writes is not asked again, and a group the service does
// not have tells the user what to do.
TEST_F(RunSequenceTest, MoreGroupsFollowTheTickedOnes)
{
    const std::string stations = ReadRealTestData("celestrak_stations_2026-11-14_crlf.csv");
    server.Serve(ActivePath, ActiveList());
    server.Serve("/NORAD/elements/gp.php?GROUP=oneweb&FORMAT=csv", stations);
    server.Serve("/NORAD/elements/supplemental/sup-gp.php?FILE=Kuiper&FORMAT=csv", stations);
    RunSequence run(Setup(false, server.HostPort()), events);
    ASSERT_TRUE(run.FetchActiveList());
    events = {};
    RunChoices choices;
    choices.tickedGroups = {"Oneweb"};
    choices.moreGroups = "oneweb, iridium-33-debris ../a sup:Kuiper";
    choices.groupFolder = Folder("groups");
    choices.historicFolder = Folder("historic");
    run.Run(choices);

    const std::vector<std::string> groupEvents(
        events.events.begin(), events.events.begin() + static_cast<std::ptrdiff_t>(events.IndexOf(
                                                           "status: Groups complete")));
    EXPECT_EQ(
        groupEvents,
        (std::vector<std::string>{
            "status!: Getting selected groups from " + server.HostPort(), "log: Get groups",
            "log: *** More groups: \"../a\" is no group name", "status!: Getting group: Oneweb",
            "log: Getting group Oneweb",
            "log: Group oneweb: 4 satellites numbered 100000 or more are in oneweb.csv only",
            "status!: Getting group: iridium-33-debris", "log: Getting group iridium-33-debris",
            "log: *** Group iridium-33-debris FAILED: the service has no such group (HTTP "
            "404); untick it or remove it from More groups",
            "status!: Getting group: sup:Kuiper", "log: Getting group sup:Kuiper",
            "log: Group sup-kuiper: 4 satellites numbered 100000 or more are in "
            "sup-kuiper.csv only"}));
    EXPECT_EQ(server.RequestCount(), 1 + 3);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Folder("groups")))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"oneweb.csv", "oneweb.tle", "sup-kuiper.csv",
                                               "sup-kuiper.tle"}));
}

// Mistyped names must not collect errors for the address: after three answers that the service
// has no such group, the names typed after them are not asked, and one line names them.
TEST_F(RunSequenceTest, MoreGroupsAreNotAskedAfterThreeAnswersOfNoSuchGroup)
{
    const std::string stations = ReadRealTestData("celestrak_stations_2026-11-14_crlf.csv");
    server.Serve(ActivePath, ActiveList());
    server.Serve("/NORAD/elements/gp.php?GROUP=glo-ops&FORMAT=csv", stations);
    server.Serve("/NORAD/elements/gp.php?GROUP=oneweb&FORMAT=csv", stations);
    RunSequence run(Setup(false, server.HostPort()), events);
    ASSERT_TRUE(run.FetchActiveList());
    events = {};
    RunChoices choices;
    choices.tickedGroups = {"GLO-ops"};
    choices.moreGroups = "gone-1 oneweb gone-2 gone-3 oneweb-2 sup:Kuiper";
    choices.groupFolder = Folder("groups");
    choices.historicFolder = Folder("historic");
    run.Run(choices);

    EXPECT_EQ(server.RequestCount(), 1 + 5);
    const std::size_t third = events.IndexOf("log: Getting group gone-3");
    ASSERT_LT(third + 2, events.events.size());
    EXPECT_EQ(events.events[third + 2],
              "log: *** More groups: 3 answers of this run were 404 (no such group); not asked: "
              "oneweb-2, sup:Kuiper");
    EXPECT_EQ(events.events[third + 3], "status: Groups complete");

    // The next run by hand starts counting anew.
    choices.tickedGroups = {};
    choices.moreGroups = "gone-4";
    run.Run(choices);
    EXPECT_EQ(server.RequestCount(), 1 + 5 + 1);
}

// A whole run against a service that answers CSV, its Active List the real one of June 2026 with
// the six-digit stations of November after it: the group, favourites and historic files of five-
// and six-digit satellites come out as the service's TLE lines, six-digit ones in Alpha-5.
TEST_F(RunSequenceTest, RunAgainstAServiceAnsweringCsv)
{
    const std::string stations = ReadRealTestData("celestrak_stations_2026-11-14_crlf.csv");
    const std::string active = OmmCsvOfElementSets(ElementSetsOfTleText(
                                   ReadRealTestData("celestrak_active_2026-06_crlf.tle"), true)) +
                               stations.substr(stations.find("\r\n") + 2);
    server.Serve("/NORAD/elements/gp.php?GROUP=active&FORMAT=csv", active);
    server.Serve("/NORAD/elements/gp.php?GROUP=stations&FORMAT=csv", stations);
    RunSequence run(Setup(false, server.HostPort()), events);
    ASSERT_TRUE(run.FetchActiveList());
    const auto iss = run.ActiveList().Find(25544);
    const auto sixDigit = run.ActiveList().Find(100882);
    ASSERT_TRUE(iss && sixDigit);
    // ISS (ZARYA) of November, the later of its two rows, as the service wrote it in TLE.
    EXPECT_EQ(iss->line1, "1 25544U 98067A   26318.17412740  .00009423  00000+0  17665-3 0  9991");
    EXPECT_EQ(sixDigit->line2,
              "2 A0882  51.6324 277.8691 0007368  23.7540 336.3788 15.49365732  6993");
    const std::string historic = Folder("historic");
    std::string older1 =
        sixDigit->line1.substr(0, 18) + "26300.00000000" + sixDigit->line1.substr(32, 36);
    older1 += ElementLineCheckDigit(older1);
    WriteBytes(historic + "a0882.txt", older1 + "\r\n" + sixDigit->line2 + "\r\n");

    RunChoices choices;
    choices.tickedGroups = {"Stations"};
    choices.favourites = {"25544", "100882"};
    choices.groupFolder = Folder("groups");
    choices.favouritesFileName = "fav.tle";
    choices.historicFolder = historic;
    choices.useSecondarySource = false;
    choices.alpha5Groups = true;
    run.Run(choices);

    EXPECT_EQ(ReadBytes(Folder("groups") + "stations.csv"), stations);
    const std::string group = ReadBytes(Folder("groups") + "stations.tle");
    EXPECT_NE(group.find("ISS (ZARYA)             \r\n" + iss->line1 + "\r\n"), std::string::npos);
    EXPECT_NE(group.find("\r\n" + sixDigit->line2 + "\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(Folder("groups") + "fav.tle"),
              "ISS (ZARYA)\r\n" + iss->line1 + "\r\n" + iss->line2 + "\r\n" + sixDigit->name +
                  "\r\n" + sixDigit->line1 + "\r\n" + sixDigit->line2 + "\r\n");
    EXPECT_EQ(ReadBytes(historic + "a0882.txt"), older1 + "\r\n" + sixDigit->line2 + "\r\n" +
                                                     sixDigit->line1 + "\r\n" + sixDigit->line2 +
                                                     "\r\n");
}

// Another program's run holds the group folder: the run says so and waits, then goes on once
// the lock is free, gives up at the end of its wait, or ends at a stop.
TEST_F(RunSequenceTest, ARunWaitsForTheGroupFolderThatAnotherRunHolds)
{
    using namespace std::chrono_literals;
    const struct {
        const char* name;
        std::chrono::milliseconds releasedAfter; // by the other program; never when zero
        std::chrono::milliseconds stopAfter;     // never when zero
        const char* last;                        // the last line logged before the summary
        const char* summary;
    } cases[] = {
        {"freed in time", 300ms, 0ms, "log: Getting group Stations",
         "log: Run done: 1 group (1 fetched, 0 current, 0 failed), no favourites, no historic "
         "files"},
        {"held too long", 0ms, 0ms, "log: *** Run not done: another Orvane is still running in ",
         "log: Run done: 1 group (0 fetched, 0 current, 0 failed, 1 not done), no favourites, "
         "historic files not done"},
        {"stopped while waiting", 0ms, 300ms,
         "log: *** Run stopped: group Stations and the historic files were not done",
         "log: Run done: 1 group (0 fetched, 0 current, 0 failed, 1 not done), no favourites, "
         "historic files not done"},
    };
    server.Serve(ActivePath, ActiveList());
    server.Serve("/NORAD/elements/gp.php?GROUP=stations&FORMAT=csv",
                 ReadRealTestData("celestrak_stations_2026-05_crlf.tle"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string groups = Folder("groups");
        platform::FileLock other;
        ASSERT_EQ(other.TryLock(groups + RunLockFileName), platform::FileLock::Attempt::Taken);
        RunSetup setup = Setup(false, server.HostPort());
        setup.lockWait = 1s;
        RunSequence run(setup, events);
        ASSERT_TRUE(run.FetchActiveList());
        events = {};
        const int requestsBefore = server.RequestCount();
        std::stop_source stop;
        std::jthread otherProgram([&](std::stop_token runEnded) {
            const auto start = std::chrono::steady_clock::now();
            while (!runEnded.stop_requested()) {
                const auto since = std::chrono::steady_clock::now() - start;
                if (c.releasedAfter > 0ms && since >= c.releasedAfter)
                    other.Release();
                if (c.stopAfter > 0ms && since >= c.stopAfter)
                    stop.request_stop();
                std::this_thread::sleep_for(10ms);
            }
        });
        RunChoices choices;
        choices.tickedGroups = {"Stations"};
        choices.groupFolder = groups;
        choices.historicFolder = Folder("historic");
        run.Run(choices, stop.get_token());
        otherProgram.request_stop();
        otherProgram.join();

        const std::string waiting =
            "Another Orvane is running in " + groups + ": waiting for it to end";
        ASSERT_GE(events.events.size(), 3u);
        EXPECT_EQ(events.events[0], "status: " + waiting);
        EXPECT_EQ(events.events[1], "log: " + waiting);
        std::vector<std::string> logged;
        for (const std::string& e : events.events)
            if (e.starts_with("log: "))
                logged.push_back(e);
        ASSERT_GE(logged.size(), 2u);
        EXPECT_EQ(logged.back(), c.summary);
        const std::string& last = logged[logged.size() - 2];
        EXPECT_TRUE(last.starts_with(c.last)) << last;
        const bool ran = c.releasedAfter > 0ms;
        EXPECT_EQ(server.RequestCount() - requestsBefore, ran ? 1 : 0);
        EXPECT_EQ(events.failures, ran ? 0 : 1);
        EXPECT_EQ(events.progress.back(), "ended");
        if (ran)
            EXPECT_FALSE(FileExists(groups + RunLockFileName)) << "the run's lock is given up";
        other.Release();
    }
}

// A stop in the middle of the historic step: the files done by then are whole and logged, the
// rest untouched, and the line names the historic files as not done.
TEST_F(RunSequenceTest, AStopDuringTheHistoricStepLeavesEveryFileWhole)
{
    constexpr int Files = 300;
    std::string active;
    const std::string historic = Folder("historic");
    const auto oldPair = [](const std::string& key) {
        return SyntheticLine1(key, "24001.50000000") + "\r\n" + SyntheticLine2(key) + "\r\n";
    };
    const auto newPair = [](const std::string& key) {
        return SyntheticLine1(key, "26165.50000000") + "\r\n" + SyntheticLine2(key) + "\r\n";
    };
    for (int i = 0; i < Files; ++i) {
        const std::string key = std::to_string(30000 + i);
        active += SyntheticElementSet(key, "SAT " + key, "26165.50000000");
        WriteBytes(historic + key + ".txt", oldPair(key));
    }
    server.Serve(ActivePath, active + SyntheticActiveList(1'000'001));

    // Stops the run when the step reports the hundredth file.
    struct StoppingEvents : RecordingRunEvents {
        void ShowProgress(const std::string& step, std::size_t done, std::size_t total) override
        {
            RecordingRunEvents::ShowProgress(step, done, total);
            if (step == "Historic files" && done == 100)
                stop.request_stop();
        }
        std::stop_source stop;
    } stopping;
    RunSequence run(Setup(false, server.HostPort()), stopping);
    ASSERT_TRUE(run.FetchActiveList());
    RunChoices choices;
    choices.groupFolder = Folder("groups");
    choices.historicFolder = historic;
    choices.useSecondarySource = false;
    run.Run(choices, stopping.stop.get_token());

    ASSERT_GE(stopping.events.size(), 3u);
    EXPECT_EQ(stopping.events[stopping.events.size() - 3],
              "log: *** Run stopped: the historic files were not done");
    EXPECT_EQ(stopping.events[stopping.events.size() - 2],
              "log: Run done: no groups, no favourites, historic files 101 (100 updated, 0 up to "
              "date, 1 skipped)");
    int updated = 0;
    for (int i = 0; i < Files; ++i) {
        const std::string key = std::to_string(30000 + i);
        const std::string content = ReadBytes(historic + key + ".txt");
        const bool logged = stopping.Has("log: CelesTrak update " + key + ".txt");
        if (content == oldPair(key) + newPair(key)) {
            ++updated;
            EXPECT_TRUE(logged) << key;
        } else {
            EXPECT_EQ(content, oldPair(key)) << key;
            EXPECT_FALSE(logged) << key;
        }
    }
    EXPECT_EQ(updated, 100);
    EXPECT_EQ(stopping.failures, 1);
}

// The next group's request goes out while the files of the one before are written, but never
// before that one's answer is judged: after a refusal, at the first group or after one whose files
// were written, no later group is asked, and each says so.
TEST_F(RunSequenceTest, ARefusalStopsEveryLaterRequestOfTheRun)
{
    const auto path = [](const std::string& stem) {
        return "/NORAD/elements/gp.php?GROUP=" + stem + "&FORMAT=csv";
    };
    const std::string csv = ReadRealTestData("celestrak_stations_2026-11-14_crlf.csv");
    const std::vector<std::string> stems = {"stations", "weather", "gps-ops", "glo-ops"};
    for (const int refusedAt : {0, 1}) {
        for (const int status : {403, 429, 503}) {
            SCOPED_TRACE(std::to_string(status) + " at " + stems[refusedAt]);
            HttpTestServer service;
            service.Serve(ActivePath, ActiveList());
            for (std::size_t i = 0; i < stems.size(); ++i) {
                TestAnswer answer;
                answer.status = static_cast<int>(i) == refusedAt ? status : 200;
                answer.body = csv;
                service.Answer(path(stems[i]), answer);
            }
            std::filesystem::remove_all(dir.File("groups"));
            events = {};
            RunSequence run(Setup(true, service.HostPort()), events);
            ASSERT_TRUE(run.FetchActiveList());
            RunChoices choices;
            choices.tickedGroups = {"Stations", "Weather", "GPS-ops", "GLO-ops"};
            choices.groupFolder = Folder("groups");
            choices.historicFolder = Folder("historic");
            choices.useSecondarySource = false;
            run.Run(choices);

            for (std::size_t i = 0; i < stems.size(); ++i) {
                const bool asked = static_cast<int>(i) <= refusedAt;
                EXPECT_EQ(service.RequestCount(path(stems[i])), asked ? 1 : 0) << stems[i];
                EXPECT_EQ(FileExists(Folder("groups") + stems[i] + ".tle"),
                          static_cast<int>(i) < refusedAt)
                    << stems[i];
                const std::string notAsked =
                    "log: *** Group " + stems[i] + " not asked: " + service.HostPort() +
                    " refused the last request " + "(HTTP " + std::to_string(status) + ")";
                EXPECT_EQ(events.Has(notAsked), !asked) << stems[i];
            }
        }
    }
}

// The seven files of the secondary source are fetched at once, each by its own curl, from the start
// of the run on, while the groups are asked: a stand-in curl notes when it starts and ends.
TEST_F(RunSequenceTest, TheSecondaryFilesAreFetchedAtOnceBesideTheGroups)
{
    server.Serve(ActivePath, ActiveList());
    TestAnswer slowGroup;
    slowGroup.body = ActiveList();
    slowGroup.delay = std::chrono::milliseconds(1000);
    server.Answer("/NORAD/elements/gp.php?GROUP=stations&FORMAT=csv", slowGroup);
    RunSetup setup = Setup(false, server.HostPort());
    setup.hosts.secondary = server.HostPort();
    const std::string times = dir.File("curl-times");
    const std::string curl = JoinPath(setup.programDir, "curl");
    WriteBytes(curl, "#!/bin/sh\n"
                     "echo \"start $(date +%s.%N)\" >> " +
                         ShellQuoted(times) +
                         "\n"
                         "sleep 0.5\n"
                         "printf 404\n"
                         "echo \"end $(date +%s.%N)\" >> " +
                         ShellQuoted(times) + "\n");
    std::filesystem::permissions(curl, std::filesystem::perms::owner_all);
    const std::string historic = Folder("historic");
    for (const char* number : {"29499", "37849", "38771", "43013", "43689", "54234", "65159"})
        WriteBytes(historic + number + ".txt", SyntheticLine1(number, "24001.50000000") + "\r\n" +
                                                   SyntheticLine2(number) + "\r\n");
    RunSequence run(setup, events);
    ASSERT_TRUE(run.FetchActiveList());
    RunChoices choices;
    choices.tickedGroups = {"Stations"};
    choices.groupFolder = Folder("groups");
    choices.historicFolder = historic;

    const double runStart =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    run.Run(choices);

    std::vector<double> starts, ends;
    std::istringstream lines(ReadBytes(times));
    std::string what;
    double at = 0;
    while (lines >> what >> at)
        (what == "start" ? starts : ends).push_back(at);
    ASSERT_EQ(starts.size(), 7u);
    ASSERT_EQ(ends.size(), 7u);
    // Each started before any ended, and before the group's answer came.
    EXPECT_LT(*std::max_element(starts.begin(), starts.end()),
              *std::min_element(ends.begin(), ends.end()));
    EXPECT_LT(*std::min_element(starts.begin(), starts.end()), runStart + 1.0);
    EXPECT_TRUE(events.Has("log: Getting group Stations"));
}

// How the two host values reach the services: which servers stand behind them and what the value
// says of them.
struct HostValueCase {
    const char* name;
    TestScheme scheme;       // of both services' servers
    bool foreignCertificate; // an HTTPS server whose authority nobody trusts
    const char* prefix;      // before "127.0.0.1:port" in both values
    const char* failure;     // the start of the Active List's failure line; null on success
};

void PrintTo(const HostValueCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostValueTest : public RunSequenceTest, public ::testing::WithParamInterface<HostValueCase> {
protected:
    std::unique_ptr<HttpTestServer> Server()
    {
        if (!GetParam().foreignCertificate)
            return std::make_unique<HttpTestServer>(GetParam().scheme);
        return std::make_unique<HttpTestServer>(foreign.ServerCertificatePath(),
                                                foreign.ServerKeyPath());
    }

    const TestCertificateAuthority foreign;
};

// A whole run with files that are due: over HTTPS for a bare host, over plain HTTP where the value
// says so, and else no file changes and a failure line says why.
TEST_P(HostValueTest, ReachTheServicesByTheirSchemeOrChangeNoFile)
{
    const HostValueCase& c = GetParam();
    const std::unique_ptr<HttpTestServer> elements = Server();
    const std::unique_ptr<HttpTestServer> secondary = Server();
    const std::string stationsPath = "/NORAD/elements/gp.php?GROUP=stations&FORMAT=csv";
    const std::string metopPath = "/tle/data_out/latest_m03_tle.txt";
    const std::string active = ActiveList();
    const std::string stations = ReadRealTestData("celestrak_stations_2026-05_crlf.tle");
    const std::string metop =
        SyntheticLine1("43689", "26170.50000000") + "\r\n" + SyntheticLine2("43689") + "\r\n";
    elements->Serve(ActivePath, active);
    elements->Serve(stationsPath, stations);
    secondary->Serve(metopPath, metop);

    // Files from a run nine hours ago, all due again.
    const std::string cache = Folder("work") + "ActiveSatellites.List";
    const std::string group = Folder("groups") + "stations.tle";
    const std::string history = Folder("historic") + "METOP-C.txt";
    const std::string earlier = SyntheticElementSet("25544", "ISS (ZARYA)", "26100.50000000") +
                                SyntheticActiveList(1'000'001);
    const std::string earlierHistory =
        SyntheticLine1("43689", "24001.50000000") + "\r\n" + SyntheticLine2("43689") + "\r\n";
    WriteBytes(cache, earlier);
    WriteBytes(group, "an earlier group file, " + std::string(400, 'x'));
    WriteBytes(history, earlierHistory);
    const auto nineHoursAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(9);
    for (const std::string& file : {cache, group})
        std::filesystem::last_write_time(file, nineHoursAgo);
    std::filesystem::create_symlink(ORVANE_TEST_CURL, Folder("program") + "curl");

    RunSetup setup = Setup(false, c.prefix + elements->HostPort());
    setup.hosts.secondary = c.prefix + secondary->HostPort();
    RunSequence run(setup, events);
    EXPECT_EQ(run.FetchActiveList(), c.failure == nullptr);
    RunChoices choices;
    choices.tickedGroups = {"Stations"};
    choices.groupFolder = Folder("groups");
    choices.historicFolder = Folder("historic");
    run.Run(choices);

    if (!c.failure) {
        EXPECT_EQ(events.failures, 0) << ::testing::PrintToString(events.events);
        EXPECT_EQ(ReadBytes(cache), active);
        EXPECT_EQ(ReadBytes(group), stations);
        EXPECT_EQ(ReadBytes(history), earlierHistory + metop);
        EXPECT_EQ(elements->RequestCount(), 2);
        EXPECT_EQ(secondary->RequestCount(metopPath), 1);
        return;
    }
    const auto failure =
        std::find_if(events.events.begin(), events.events.end(),
                     [](const std::string& e) { return e.starts_with("log: *** "); });
    ASSERT_NE(failure, events.events.end());
    EXPECT_TRUE(failure->substr(9).starts_with(c.failure)) << *failure;
    EXPECT_EQ(ReadBytes(cache), earlier);
    EXPECT_EQ(std::filesystem::last_write_time(cache), nineHoursAgo);
    EXPECT_TRUE(ReadBytes(group).starts_with("an earlier group file"));
    EXPECT_EQ(ReadBytes(history), earlierHistory);
    EXPECT_EQ(elements->RequestCount() + secondary->RequestCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostValueTest,
    ::testing::Values(HostValueCase{"BareHostIsHttps", TestScheme::Https, false, "", nullptr},
                      HostValueCase{"HttpsNamed", TestScheme::Https, false, "HTTPS://", nullptr},
                      HostValueCase{"HttpNamedIsPlainHttp", TestScheme::Http, false, "http://",
                                    nullptr},
                      HostValueCase{"CertificateOfAnUnknownAuthority", TestScheme::Https, true, "",
                                    "Active List: GET https://127.0.0.1:"},
                      HostValueCase{"OtherSchemeIsRefused", TestScheme::Http, false, "ftp://",
                                    "Active List: ElementsHost \"ftp://127.0.0.1:"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvane::test
