// The built program started as a scheduler starts it: no display, its own settings store and
// current directory, and the element-set service played by a local server.
#include "ReadmeBlock.h"
#include "ScheduledProgram.h"
#include "StoredSettings.h"

#include "settings/RegistryVariables.h"
#include "support/HttpTestServer.h"
#include "support/RealTestData.h"
#include "support/ScopedVariable.h"
#include "support/SyntheticElementSets.h"
#include "support/TempDir.h"
#include "utils/Paths.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

const std::string ActivePath = "/NORAD/elements/gp.php?GROUP=active&FORMAT=csv";

std::string ActiveListUrl(const std::string& host)
{
    return "https://" + host + ActivePath;
}

std::string GroupPath(const std::string& lowerCaseName)
{
    return "/NORAD/elements/gp.php?GROUP=" + lowerCaseName + "&FORMAT=csv";
}

// Later than every set of the real ISS history, so that the run appends the Active List's set.
constexpr std::string_view ActiveEpoch = "26165.50000000";

// An Active List as the service sends it (names padded to 24 characters, CR LF), larger than
// 1,000,000 bytes, with the two default favourites first.
struct ActiveList {
    std::string body;
    int entries = 0;
};

ActiveList GeneratedActiveList()
{
    ActiveList list;
    const auto add = [&list](const std::string& name, const std::string& key) {
        list.body += SyntheticElementSet(key, name, ActiveEpoch);
        ++list.entries;
    };
    add("ISS (ZARYA)", "25544");
    add("METOP-C", "43689");
    for (int number = 50000; list.body.size() <= 1'000'000; ++number)
        add("OBJECT " + std::to_string(number), std::to_string(number));
    return list;
}

class ScheduledRunTest : public ::testing::Test {
protected:
    ScheduledRunTest()
    {
        qputenv("ORVANE_REGISTRY_DIR", QByteArray::fromStdString(Folder("registry")));
        SetExecutablePath(ProgramPath());
        StoreText("ElementsHost", server_.HostPort());
        StoreText("SecondaryHost", RefusingHostPort());
        StoreText("SaveGroupPath", GroupFolder());
        StoreText("HistoricPath", Folder("historic"));
    }

    ~ScheduledRunTest() override
    {
        qunsetenv("ORVANE_REGISTRY_DIR");
        qunsetenv("ORVANE_TEST_MESSAGE_MS");
    }

    std::string Folder(const std::string& name) const
    {
        const std::string folder = IncludeTrailingPathDelimiter(JoinPath(temp_.Path(), name));
        std::filesystem::create_directories(folder);
        return folder;
    }
    std::string GroupFolder() const { return Folder("groups"); }

    void Start(QProcess& program, const QStringList& arguments, const std::string& workFolder) const
    {
        StartScheduled(program, arguments, Folder("registry"), workFolder);
    }

    struct Ending {
        bool byItself = false;
        int exitCode = -1;
        std::chrono::milliseconds took{};
        std::string standardError;
    };

    Ending RunUntilItEnds(const QStringList& arguments, std::chrono::milliseconds limit = 60s)
    {
        QProcess program;
        const auto start = std::chrono::steady_clock::now();
        Start(program, arguments, Folder("work"));
        Ending ending;
        ending.byItself = program.waitForFinished(static_cast<int>(limit.count()));
        ending.took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        if (!ending.byItself) {
            program.kill();
            program.waitForFinished();
        }
        ending.exitCode = program.exitCode();
        ending.standardError = program.readAllStandardError().toStdString();
        return ending;
    }

    // The log file's lines, each ended by CR LF.
    std::vector<std::string> LoggedLines() const
    {
        return LogFileLines(GroupFolder() + "Orvane.log");
    }

    // The log file's lines without their time stamps.
    std::vector<std::string> LoggedMessages() const
    {
        std::vector<std::string> messages;
        for (const std::string& line : LoggedLines())
            messages.push_back(line.substr(17));
        return messages;
    }

    // Every line of the log file reached standard error, in order, each on a line of its own
    // (Qt may write lines of its own in between).
    void ExpectLogOnStandardError(const Ending& ending) const
    {
        std::size_t from = 0;
        for (const std::string& line : LoggedLines()) {
            const std::size_t found = ending.standardError.find(line + "\n", from);
            ASSERT_NE(found, std::string::npos) << line << "\nnot in:\n" << ending.standardError;
            from = found + line.size() + 1;
        }
    }

    TempDir temp_;
    HttpTestServer server_;
};

TEST_F(ScheduledRunTest, FirstRunFetchesEverythingAndTheNextWithinEightHoursReusesIt)
{
    const ActiveList active = GeneratedActiveList();
    const std::string stations = ReadRealTestData("celestrak_stations_2026-05_crlf.tle");
    const std::string weather = ReadRealTestData("celestrak_weather_2026-05_crlf.tle");
    server_.Serve(ActivePath, active.body);
    server_.Serve(GroupPath("stations"), stations);
    server_.Serve(GroupPath("weather"), weather);
    StoreText("Groups", "Stations,Weather");
    // The sets are months old by the real clock; the lines naming old sets have tests of their own.
    StoreText("StaleAfterDays", "36500");
    const std::string history = ReadRealTestData("history_iss_25544_2024-12.txt");
    WriteBytes(Folder("historic") + "ISS.txt", history);

    const Ending first = RunUntilItEnds({"/AUTO"});

    ASSERT_TRUE(first.byItself);
    EXPECT_EQ(first.exitCode, 0);
    ExpectLogOnStandardError(first);
    const std::string entries = "... " + std::to_string(active.entries) + " entries";
    const std::string startupDone = "Start-up fetch done: the Active List holds " +
                                    std::to_string(active.entries) + " satellites";
    EXPECT_EQ(LoggedMessages(),
              (std::vector<std::string>{
                  "Program start (auto)", "Get active list", "Active List downloaded", entries,
                  startupDone, "Get groups", "Getting group Stations", "Getting group Weather",
                  "Get your favourites", "Favourites saved", "CelesTrak update iss.txt",
                  "Run done: 2 groups (2 fetched, 0 current, 0 failed), "
                  "favourites 2 of 2, historic files 1 (1 updated, 0 up to "
                  "date, 0 skipped)",
                  "Program close"}));
    EXPECT_EQ(ReadBytes(Folder("work") + "ActiveSatellites.List"), active.body);
    EXPECT_EQ(ReadBytes(GroupFolder() + "stations.tle"), stations);
    EXPECT_EQ(ReadBytes(GroupFolder() + "weather.tle"), weather);
    EXPECT_EQ(ReadBytes(GroupFolder() + "MyFavourites.tle"),
              "ISS (ZARYA)\r\n" + SyntheticLine1("25544", ActiveEpoch) + "\r\n" +
                  SyntheticLine2("25544") + "\r\n" + "METOP-C\r\n" +
                  SyntheticLine1("43689", ActiveEpoch) + "\r\n" + SyntheticLine2("43689") + "\r\n");
    EXPECT_TRUE(ReadBytes(Folder("historic") + "ISS.txt")
                    .ends_with(SyntheticLine1("25544", ActiveEpoch) + "\r\n" +
                               SyntheticLine2("25544") + "\r\n"));

    // The settings as the normal close left them.
    EXPECT_EQ(StoredText("Groups"), "Stations,Weather");
    EXPECT_EQ(StoredText("SaveGroupPath"), GroupFolder());
    EXPECT_EQ(StoredText("HistoricPath"), Folder("historic"));
    EXPECT_EQ(StoredText("FavouritesFilename"), "MyFavourites.tle");
    EXPECT_EQ(StoredText("MyFavourites"), "25544,43689");
    ASSERT_TRUE(StoredValue("UseEumetsat"));
    EXPECT_EQ(StoredValue("UseEumetsat")->type, platform::registry::TypeDword);
    EXPECT_EQ(StoredValue("UseEumetsat")->data, (std::vector<std::uint8_t>{1, 0, 0, 0}));

    // A line that merely begins like a failure is no failure.
    std::filesystem::rename(Folder("historic") + "ISS.txt", Folder("historic") + "*** ISS.txt");
    const int requests = server_.RequestCount();
    const Ending second = RunUntilItEnds({"-start"});

    ASSERT_TRUE(second.byItself);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(server_.RequestCount(), requests);
    const std::vector<std::string> messages = LoggedMessages();
    ASSERT_EQ(messages.size(), 13u);
    EXPECT_TRUE(messages[2].starts_with("List from ") && messages[2].ends_with(" re-used"))
        << messages[2];
    EXPECT_EQ(messages[3], entries);
    // Only what happened: the groups were not asked again.
    EXPECT_EQ(messages[6], "Group Stations is current (stations.tle is less than eight hours old)");
    EXPECT_EQ(messages[7], "Group Weather is current (weather.tle is less than eight hours old)");
    EXPECT_EQ(messages[10], "*** iss.txt is up to date");
    EXPECT_EQ(messages[11], "Run done: 2 groups (0 fetched, 2 current, 0 failed), favourites 2 of "
                            "2, historic files 1 (0 updated, 1 up to date, 0 skipped)");
}

// A file name is shown, never obeyed: a line feed in it cannot start a line of its own in the
// log, the log file or standard error, and an escape sequence reaches no terminal.
TEST_F(ScheduledRunTest, AHistoricFileNameCannotForgeALogLine)
{
    server_.Serve(ActivePath, GeneratedActiveList().body);
    WriteBytes(Folder("historic") + "evil\n*** FORGED\x1b[2K.txt",
               ReadRealTestData("history_iss_25544_2024-12.txt"));

    const Ending ending = RunUntilItEnds({"/AUTO"});

    ASSERT_TRUE(ending.byItself);
    EXPECT_EQ(ending.exitCode, 0);
    const std::vector<std::string> messages = LoggedMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "CelesTrak update evil\\n*** forged\\x1b[2k.txt"),
              messages.end());
    for (const std::string& line : LoggedLines())
        EXPECT_FALSE(line.starts_with("***")) << line;
    ExpectLogOnStandardError(ending);
    EXPECT_EQ(ending.standardError.find("\n***"), std::string::npos) << ending.standardError;
    EXPECT_EQ(ending.standardError.find('\x1b'), std::string::npos) << ending.standardError;
}

// A station set up and run with the commands exactly as the README shows them, in a shell whose
// home is a temporary folder and whose Orvane is the program built here; the service is a local
// server, named in the settings beforehand.
TEST_F(ScheduledRunTest, StationIsSetUpAndRunWithTheReadmesCommands)
{
    std::filesystem::remove(Folder("registry") + "HKEY_CURRENT_USER.reg");
    StoreText("ElementsHost", server_.HostPort());
    StoreText("SecondaryHost", RefusingHostPort());
    server_.Serve(ActivePath, GeneratedActiveList().body);
    const std::string stations = ReadRealTestData("celestrak_stations_2026-05_crlf.tle");
    server_.Serve(GroupPath("stations"), stations);
    server_.Serve(GroupPath("weather"), ReadRealTestData("celestrak_weather_2026-05_crlf.tle"));
    const std::string bin = Folder("bin");
    std::filesystem::create_symlink(ProgramPath(), bin + "Orvane");
    const std::string home = Folder("home");

    const std::vector<std::string> commands =
        ReadmeBlock("<!-- The program tests run these five lines");
    ASSERT_EQ(commands.size(), 5u);
    std::string listed;
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        environment.insert("HOME", QString::fromStdString(home));
        environment.insert("PATH", QString::fromStdString(bin) + ":" + environment.value("PATH"));
        environment.insert("ORVANE_REGISTRY_DIR", QString::fromStdString(Folder("registry")));
        shell.setProcessEnvironment(environment);
        shell.setWorkingDirectory(QString::fromStdString(home));
        shell.start("/bin/sh", {"-c", QString::fromStdString(command)});
        ASSERT_TRUE(shell.waitForFinished(60'000));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        if (command.find("--settings") != std::string::npos)
            listed = shell.readAllStandardOutput().toStdString();
    }

    const std::string tle = home + "/tle/";
    EXPECT_NE(listed.find("\nGroups=Stations,Weather\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("\nHistoricPath=" + tle + "historic/\n"), std::string::npos) << listed;
    EXPECT_EQ(ReadBytes(tle + "stations.tle"), stations);
    EXPECT_TRUE(FileExists(tle + "weather.tle"));
    EXPECT_TRUE(ReadBytes(tle + "MyFavourites.tle").starts_with("ISS (ZARYA)\r\n"));
    EXPECT_TRUE(FileExists(tle + "ActiveSatellites.List"));
    const std::string log = ReadBytes(tle + "Orvane.log");
    EXPECT_NE(log.find("Program start (auto)"), std::string::npos);
    EXPECT_EQ(log.find("*** "), std::string::npos) << log;
}

TEST_F(ScheduledRunTest, ListTooSmallShowsATimedBoxThenStillRunsAndEndsAsFailed)
{
    server_.Serve(ActivePath, "far too short to be the Active List");

    const Ending ending = RunUntilItEnds({"/Auto"});

    ASSERT_TRUE(ending.byItself);
    EXPECT_EQ(ending.exitCode, 1);
    // The box's 5 s; offscreen nobody waits for the end to be seen.
    EXPECT_GE(ending.took, 5000ms);
    const std::vector<std::string> messages = LoggedMessages();
    ASSERT_GE(messages.size(), 7u);
    EXPECT_EQ(messages[0], "Program start (auto)");
    EXPECT_EQ(messages[1], "Get active list");
    EXPECT_EQ(messages[2], "... 0 entries");
    EXPECT_EQ(messages[3], "*** Could not get this file from " + server_.HostPort() + ": " +
                               ActiveListUrl(server_.HostPort()));
    EXPECT_EQ(messages[4], "Start-up fetch done: no usable Active List");
    EXPECT_EQ(messages[5], "Program close");
    EXPECT_EQ(messages[6], "Get groups");
    EXPECT_EQ(messages.back(), "Program close");
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Program close"), 2);
    ExpectLogOnStandardError(ending);
}

// What the element-set service does at start-up. Each way a request can fail is a case of the
// Active List's own tests; here one refused and one answered request show the whole program.
struct StartupFault {
    const char* name;
    bool refusing;         // nothing listens at the service's address
    TestAnswer activeList; // the test server's answer to the Active List request
    std::string reason;    // what the failed request's log line ends with
};

void PrintTo(const StartupFault& fault, std::ostream* out)
{
    *out << fault.name;
}

TestAnswer Status(int status)
{
    TestAnswer answer;
    answer.status = status;
    answer.body = "<html>" + std::to_string(status) + "</html>";
    return answer;
}

// An automatic run whose start-up fetch fails. A good cache from an earlier run, too old to be
// reused, must survive; the group is still tried, and the program ends by itself with status 1.
class StartupFaultTest : public ScheduledRunTest,
                         public ::testing::WithParamInterface<StartupFault> {};

TEST_P(StartupFaultTest, IsLoggedAndTheRunStillEndsByItselfAsFailed)
{
    const StartupFault& fault = GetParam();
    const std::string host = fault.refusing ? RefusingHostPort() : server_.HostPort();
    StoreText("ElementsHost", host);
    server_.Answer(ActivePath, fault.activeList);
    const std::string stations = ReadRealTestData("celestrak_stations_2026-05_crlf.tle");
    server_.Serve(GroupPath("stations"), stations);
    StoreText("Groups", "Stations");
    StoreText("MyFavourites", "");

    const std::string cache = Folder("work") + "ActiveSatellites.List";
    const std::string earlierList = GeneratedActiveList().body;
    WriteBytes(cache, earlierList);
    const auto nineHoursAgo = std::filesystem::file_time_type::clock::now() - 9h;
    std::filesystem::last_write_time(cache, nineHoursAgo);

    // The box's own 5 s are waited by the test of the list too small; here a shorter box.
    qputenv("ORVANE_TEST_MESSAGE_MS", "300");
    const Ending ending = RunUntilItEnds({"/AUTO"});

    ASSERT_TRUE(ending.byItself);
    EXPECT_EQ(ending.exitCode, 1);
    // The box with the error closed itself after its time.
    EXPECT_GE(ending.took, 300ms);
    std::vector<std::string> messages = LoggedMessages();
    ASSERT_GE(messages.size(), 3u);
    const std::string failed = "*** Active List: GET " + ActiveListUrl(host) + " failed: ";
    EXPECT_TRUE(messages[2].starts_with(failed) &&
                messages[2].find(fault.reason) != std::string::npos)
        << messages[2];
    messages.erase(messages.begin() + 2);
    // After a refusal the service hears nothing more in the run; a 404 concerns the list alone.
    const bool groupArrives = fault.activeList.status == 404;
    if (!groupArrives) {
        ASSERT_GE(messages.size(), 7u);
        EXPECT_TRUE(messages[6].starts_with("*** Group stations not asked: " + host))
            << messages[6];
        messages.erase(messages.begin() + 6);
    }
    const std::vector<std::string> expected = {
        "Program start (auto)",
        "Get active list",
        "Start-up fetch done: no usable Active List",
        "Program close",
        "Get groups",
        "Getting group Stations",
        std::string("Run done: 1 group (") +
            (groupArrives ? "1 fetched, 0 current, 0 failed" : "0 fetched, 0 current, 1 failed") +
            "), no favourites, no historic files",
        "Program close"};
    EXPECT_EQ(messages, expected);
    ExpectLogOnStandardError(ending);

    EXPECT_EQ(ReadBytes(cache), earlierList);
    EXPECT_EQ(std::filesystem::last_write_time(cache), nineHoursAgo);
    EXPECT_EQ(ReadBytes(GroupFolder() + "stations.tle"), groupArrives ? stations : "");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StartupFaultTest,
    ::testing::Values(StartupFault{"Refused", true, {}, "Couldn't connect to server"},
                      StartupFault{"NotFound", false, Status(404), "HTTP status 404"}),
    [](const ::testing::TestParamInfo<StartupFault>& info) {
        return std::string(info.param.name);
    });

TEST_F(ScheduledRunTest, ErrorDuringTheRunIsLoggedAndTheProgramStillEnds)
{
    server_.Serve(ActivePath, GeneratedActiveList().body);
    std::filesystem::create_directories(Folder("historic") + "not a file.txt");

    const Ending ending = RunUntilItEnds({"/AUTO"});

    ASSERT_TRUE(ending.byItself);
    EXPECT_EQ(ending.exitCode, 1);
    const std::vector<std::string> messages = LoggedMessages();
    const auto failure = std::find_if(messages.begin(), messages.end(), [](const std::string& m) {
        return m.starts_with("*** ") && m.find("not a file.txt") != std::string::npos;
    });
    EXPECT_NE(failure, messages.end());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Program close");
}

TEST_F(ScheduledRunTest, LogFileThatCannotBeWrittenIsReportedOnStandardErrorAsFailed)
{
    server_.Serve(ActivePath, GeneratedActiveList().body);
    StoreText("MyFavourites", "");
    const std::string missing = JoinPath(temp_.Path(), "no such folder");
    StoreText("SaveGroupPath", missing);

    const Ending ending = RunUntilItEnds({"/AUTO"});

    ASSERT_TRUE(ending.byItself);
    EXPECT_EQ(ending.exitCode, 1);
    EXPECT_NE(ending.standardError.find("Program close\n"), std::string::npos);
    EXPECT_NE(ending.standardError.find("*** Log not saved: "), std::string::npos)
        << ending.standardError;
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// Two programs on one group folder: the second says it waits, and runs once the first's run has
// ended.
TEST_F(ScheduledRunTest, ASecondProgramWaitsForTheRunInItsGroupFolder)
{
    server_.Serve(ActivePath, GeneratedActiveList().body);
    TestAnswer stations;
    stations.body = ReadRealTestData("celestrak_stations_2026-05_crlf.tle");
    stations.delay = 3s;
    server_.Answer(GroupPath("stations"), stations);
    StoreText("Groups", "Stations");
    StoreText("MyFavourites", "");
    QProcess first;
    QProcess second;
    Start(first, {"/AUTO"}, Folder("work 1"));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!FileExists(GroupFolder() + "Orvane.lock") &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(FileExists(GroupFolder() + "Orvane.lock"));
    Start(second, {"/AUTO"}, Folder("work 2"));

    ASSERT_TRUE(first.waitForFinished(30000));
    ASSERT_TRUE(second.waitForFinished(30000));

    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);
    const std::string waiting =
        "Another Orvane is running in " + GroupFolder() + ": waiting for it to end";
    const std::string firstLog = first.readAllStandardError().toStdString();
    const std::string secondLog = second.readAllStandardError().toStdString();
    EXPECT_EQ(firstLog.find(waiting), std::string::npos);
    const std::size_t waited = secondLog.find(waiting);
    ASSERT_NE(waited, std::string::npos) << secondLog;
    EXPECT_GT(secondLog.find("Getting group Stations"), waited);
    // After the wait the group is one just fetched: the service is not asked for it again.
    EXPECT_EQ(server_.RequestCount(GroupPath("stations")), 1);
    EXPECT_EQ(ReadBytes(GroupFolder() + "stations.tle"), stations.body);
    EXPECT_FALSE(FileExists(GroupFolder() + "Orvane.lock"));
}

TEST_F(ScheduledRunTest, SwitchesThatAreNotAutomaticLeaveTheProgramOpen)
{
    server_.Serve(ActivePath, GeneratedActiveList().body);
    const QStringList switches = {"AUTO", "/autorun", "/auto:1"};
    // Each its own group folder, where a start by hand keeps the Active List, and a folder it is
    // started in, where it leaves nothing.
    const auto workFolder = [this](int i) { return Folder("work " + std::to_string(i)); };
    const auto startedIn = [this](int i) { return Folder("started in " + std::to_string(i)); };
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int i = 0; i < switches.size(); ++i) {
        const std::string registry = Folder("registry " + std::to_string(i));
        qputenv("ORVANE_REGISTRY_DIR", QByteArray::fromStdString(registry));
        StoreText("ElementsHost", server_.HostPort());
        StoreText("SecondaryHost", RefusingHostPort());
        StoreText("SaveGroupPath", workFolder(i));
        StoreText("HistoricPath", Folder("historic"));
        programs.push_back(std::make_unique<QProcess>());
        StartOffscreen(*programs.back(), {switches[i]}, registry, startedIn(i));
    }
    qputenv("ORVANE_REGISTRY_DIR", QByteArray::fromStdString(Folder("registry")));

    const auto deadline = std::chrono::steady_clock::now() + 30s;
    for (int i = 0; i < switches.size(); ++i) {
        while (!FileExists(workFolder(i) + "ActiveSatellites.List") &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
    }
    // Once a program has saved the list, an automatic run would end right after its run. An
    // automatic run started only now has the same fetch and run before it ends by itself: by
    // then each of the others would have ended too, had it taken its switch as automatic.
    const Ending automatic = RunUntilItEnds({"/AUTO"});
    ASSERT_TRUE(automatic.byItself);

    for (int i = 0; i < switches.size(); ++i) {
        SCOPED_TRACE(switches[i].toStdString());
        QProcess& program = *programs[static_cast<std::size_t>(i)];
        EXPECT_TRUE(FileExists(workFolder(i) + "ActiveSatellites.List"));
        EXPECT_EQ(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished();
        EXPECT_TRUE(std::filesystem::is_empty(startedIn(i)));
    }
}

// Started by hand where there is no display, the program cannot show its window: it says so and
// how to run unattended, at once, and touches nothing.
TEST_F(ScheduledRunTest, WindowWithoutADisplayEndsAtOnceSayingHowToRunUnattended)
{
    for (const QStringList& arguments : {QStringList{}, QStringList{"AUTO", "/autorun"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Ending ending = RunUntilItEnds(arguments, 10s);

        ASSERT_TRUE(ending.byItself);
        EXPECT_EQ(ending.exitCode, 2);
        EXPECT_EQ(ending.standardError,
                  "Orvane: the window needs a display (DISPLAY or WAYLAND_DISPLAY); to run "
                  "unattended without one, start Orvane /AUTO\n");
        EXPECT_LT(ending.took, 900ms);
        EXPECT_FALSE(FileExists(GroupFolder() + "Orvane.log"));
    }
}

// A cron user's mail holds the run's log and nothing else: none of the notices Qt would write for
// a session without a runtime folder and for a window drawn offscreen. The runtime folder the
// program makes itself instead is the user's alone.
TEST_F(ScheduledRunTest, AutomaticRunWritesOnlyItsLogToStandardError)
{
    server_.Serve(ActivePath, GeneratedActiveList().body);
    const std::string temp = Folder("tmp");
    const ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
    const ScopedVariable tmpdir("TMPDIR", temp.c_str());

    const Ending ending = RunUntilItEnds({"/AUTO"});

    ASSERT_TRUE(ending.byItself);
    EXPECT_EQ(ending.exitCode, 0) << ending.standardError;
    std::string log;
    for (const std::string& line : LoggedLines())
        log += line + "\n";
    EXPECT_EQ(ending.standardError, log);
    struct stat info {};
    ASSERT_EQ(::stat((temp + "orvane-runtime-" + std::to_string(::getuid())).c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// What the user sees last of an automatic run stays on the screen before the program closes, but
// only where there is a screen: offscreen nobody looks, so nothing is waited for.
TEST_F(ScheduledRunTest, AnAutomaticRunWaitsBeforeItsCloseOnlyOnADisplay)
{
    server_.Serve(ActivePath, GeneratedActiveList().body);
    StoreText("Groups", "");
    StoreText("MyFavourites", "");
    const bool xvfb = FileExists("/usr/bin/xvfb-run");
    struct Case {
        const char* platform;
        bool onDisplay;
    };
    for (const Case& c : {Case{"offscreen", false}, Case{"xcb", true}}) {
        SCOPED_TRACE(c.platform);
        if (c.onDisplay && !xvfb) {
            ADD_FAILURE() << "xvfb-run is needed for a run on a display";
            continue;
        }
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(name);
        environment.insert("QT_QPA_PLATFORM", c.platform);
        environment.insert("ORVANE_REGISTRY_DIR", QString::fromStdString(Folder("registry")));
        environment.insert("LC_ALL", "C.UTF-8");
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(QString::fromStdString(Folder("work")));
        const QStringList command = {QString::fromStdString(ProgramPath()), "/AUTO"};
        if (c.onDisplay)
            program.start("/usr/bin/xvfb-run", QStringList{"-a"} + command);
        else
            program.start(command[0], {command[1]});
        ASSERT_TRUE(program.waitForStarted());

        // Each line's arrival on standard error; the close is logged once the wait is over.
        std::string received;
        std::chrono::steady_clock::time_point lastBeforeClose, close;
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (close == std::chrono::steady_clock::time_point() &&
               std::chrono::steady_clock::now() < deadline) {
            program.waitForReadyRead(100);
            const std::string more = program.readAllStandardError().toStdString();
            if (more.empty())
                continue;
            received += more;
            if (received.find("Program close") != std::string::npos)
                close = std::chrono::steady_clock::now();
            else
                lastBeforeClose = std::chrono::steady_clock::now();
        }
        ASSERT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(30'000))
            << received;
        EXPECT_EQ(program.exitCode(), 0) << received;
        ASSERT_NE(close, std::chrono::steady_clock::time_point()) << received;
        // The lines reach standard error through the window's queue, the last one of the run a
        // little after the wait began: 1.2 s apart there are a little less.
        const auto waited = close - lastBeforeClose;
        if (c.onDisplay)
            EXPECT_GE(waited, 1000ms);
        else
            EXPECT_LT(waited, 600ms);
    }
}

} // namespace
} // namespace orvane::test
