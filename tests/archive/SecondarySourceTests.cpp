#include "ArchiveTest.h"

#include "archive/HistoricArchive.h"
#include "archive/SecondarySource.h"
#include "support/ForwardProxy.h"
#include "support/HttpTestServer.h"
#include "support/ProxyLoginCases.h"
#include "support/ScopedVariable.h"
#include "support/ShellQuoted.h"
#include "support/TestCertificateAuthority.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace orvane::test {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

const std::string Noaa20Remote = "latest_n20_tle.txt";
const std::string Noaa20Target = "/tle/data_out/" + Noaa20Remote;
// How the line that the source is given up on ends.
const std::string GivenUpEnd = "); the Active List is asked for the rest of this run";
// The line of an answer that is neither a delivery nor a refusal for NOAA 20's file.
std::string Noaa20AnsweredLine(int status)
{
    return "EUMETSAT answered HTTP " + std::to_string(status) +
           " for latest_n20_tle.txt; the Active List is asked for noaa 20.txt";
}

// The real curl program fetches from a real HTTPS server on 127.0.0.1 whose certificate comes
// from the shared test authority, which curl trusts through CURL_CA_BUNDLE.
class SecondarySourceTest : public ArchiveTest {
protected:
    SecondarySourceTest()
    {
        secondary.use = true;
        secondary.host = server.HostPort();
        // curl runs in this process's working folder: a folder of the test's own, so that a
        // file one test leaves there is never seen by another running beside it.
        std::filesystem::current_path(current.Path());
    }
    ~SecondarySourceTest() override { std::filesystem::current_path(startFolder); }

    void PutCurlInProgramFolder()
    {
        std::filesystem::create_symlink(ORVANE_TEST_CURL, CurlProgramPath(program.Path()));
    }

    // The NOAA 20 history without its newest pair, which becomes the set the sources offer.
    void SetUpNoaa20History()
    {
        history = RealLines(Noaa20History);
        newest = {history[history.size() - 2], history.back()};
        history.resize(history.size() - 2);
        path = WriteHistoric("NOAA 20.txt", history);
    }

    const std::filesystem::path startFolder = std::filesystem::current_path();

    // Where a download that went through a file would have landed.
    static std::string LocalFile()
    {
        return (std::filesystem::current_path() / Noaa20Remote).string();
    }

    bool AskSecondary(const std::string& number, const std::string& historicPath)
    {
        return SecondarySource(secondary).Update(number, ReadHistoric(historicPath), updates);
    }

    HttpTestServer server;
    std::vector<std::string> history;
    std::vector<std::string> newest;
    std::string path;
};

// An index set for NOAA 20 later than anything the secondary source delivers, so that a file the
// index was asked for shows it.
const std::string IndexLine1 = SyntheticLine1("43013", "26200.00000000");
const std::string IndexLine2 = SyntheticLine2("43013");

TEST_F(SecondarySourceTest, DeliveredNewerSetIsAppendedAndTheIndexIsNotAsked)
{
    PutCurlInProgramFolder();
    SetUpNoaa20History();
    AddToIndex(IndexLine1, IndexLine2);
    // 139 bytes, the smallest real delivery: two lines of 69 characters with one LF between.
    server.Serve(Noaa20Target, newest[0] + "\n" + newest[1]);

    RunStep(Folder());

    EXPECT_EQ(ReadBytes(path), CrLfText(history) + CrLfText(newest));
    EXPECT_THAT(ui.LogLines(), ElementsAre("EUMETSAT update noaa 20.txt"));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, Noaa20Target);
    EXPECT_FALSE(FileExists(LocalFile()));
}

TEST_F(SecondarySourceTest, DeliveredSetThatIsNotNewerStillKeepsTheIndexOut)
{
    PutCurlInProgramFolder();
    SetUpNoaa20History();
    history.insert(history.end(), newest.begin(), newest.end());
    WriteHistoric("NOAA 20.txt", history);
    AddToIndex(IndexLine1, IndexLine2);
    server.Serve(Noaa20Target, CrLfText(newest));

    RunStep(Folder());

    EXPECT_EQ(ReadBytes(path), CrLfText(history));
    EXPECT_THAT(ui.LogLines(), ElementsAre("noaa 20.txt is up to date"));
    EXPECT_FALSE(FileExists(LocalFile()));
}

struct NotAskedCase {
    const char* what;
    bool useEumetsat;
    const char* number;

    friend std::ostream& operator<<(std::ostream& out, const NotAskedCase& c)
    {
        return out << c.what;
    }
};

class SecondarySourceNotAskedTest : public SecondarySourceTest,
                                    public ::testing::WithParamInterface<NotAskedCase> {};

TEST_P(SecondarySourceNotAskedTest, CurlNeverRunsAndTheIndexAnswers)
{
    PutCurlInProgramFolder();
    secondary.use = GetParam().useEumetsat;
    const std::string number = GetParam().number;
    WriteHistoric("sat.txt", {SyntheticLine1(number, "24001.50000000"), SyntheticLine2(number)});
    AddToIndex(SyntheticLine1(number, "24002.50000000"), SyntheticLine2(number));

    EXPECT_FALSE(AskSecondary(number, historic.File("sat.txt")));
    RunStep(Folder());

    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_THAT(ui.LogLines(), ElementsAre("CelesTrak update sat.txt"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondarySourceNotAskedTest,
                         ::testing::Values(NotAskedCase{"OptionOff", false, "43013"},
                                           NotAskedCase{"NotOneOfTheSix", true, "25544"}),
                         [](const auto& info) { return std::string(info.param.what); });

struct FallbackCase {
    const char* what;
    bool curlPresent;
    int status;
    // The body from the newest real pair.
    std::function<std::string(const std::vector<std::string>& newest)> body;

    friend std::ostream& operator<<(std::ostream& out, const FallbackCase& c)
    {
        return out << c.what;
    }
};

class SecondarySourceFallbackTest : public SecondarySourceTest,
                                    public ::testing::WithParamInterface<FallbackCase> {};

// Whatever curl leaves behind that is not a usable set, the index is asked in the same visit.
TEST_P(SecondarySourceFallbackTest, IndexIsAskedAndNoLocalFileIsLeft)
{
    const auto& param = GetParam();
    if (param.curlPresent)
        PutCurlInProgramFolder();
    SetUpNoaa20History();
    AddToIndex(IndexLine1, IndexLine2);
    TestAnswer answer;
    answer.status = param.status;
    answer.body = param.body(newest);
    server.Answer(Noaa20Target, answer);

    RunStep(Folder());

    EXPECT_EQ(ReadBytes(path), CrLfText(history) + CrLfText({IndexLine1, IndexLine2}));
    const std::string update = "CelesTrak update noaa 20.txt";
    // Only an answer that is no success is told: a body of success may be anything.
    if (param.curlPresent && param.status != 200)
        EXPECT_THAT(ui.LogLines(), ElementsAre(Noaa20AnsweredLine(param.status), update));
    else
        EXPECT_THAT(ui.LogLines(), ElementsAre(update));
    EXPECT_EQ(server.RequestCount(), param.curlPresent ? 1 : 0);
    EXPECT_FALSE(FileExists(LocalFile()));
}

INSTANTIATE_TEST_SUITE_P(
    Deliveries, SecondarySourceFallbackTest,
    ::testing::Values(
        FallbackCase{"CurlMissing", false, 200,
                     [](const auto& newest) { return CrLfText(newest); }},
        FallbackCase{
            "Only137Bytes", true, 200,
            [](const auto& newest) { return (newest[0] + "\n" + newest[1]).substr(0, 137); }},
        FallbackCase{"ErrorPage", true, 404,
                     [](const auto&) {
                         return "<!DOCTYPE html>\r\n<html><head><title>404 Not Found</title>"
                                "</head>\r\n<body><h1>Not Found</h1><p>The requested URL was not "
                                "found on this server.</p></body></html>\r\n";
                     }},
        FallbackCase{"OneLongLine", true, 200,
                     [](const auto& newest) { return newest[0] + newest[1]; }},
        FallbackCase{"NameLineFirst", true, 200,
                     [](const auto& newest) {
                         return CrLfText({"NOAA 20 (JPSS-1)", newest[0], newest[1]});
                     }},
        // curl refuses it before the first byte: a good set at its start is never seen.
        FallbackCase{"LargerThan1MiB", true, 200,
                     [](const auto& newest) {
                         std::string body = CrLfText(newest);
                         body.resize(1'048'577, ' ');
                         return body;
                     }}),
    [](const auto& info) { return std::string(info.param.what); });

// Two files of the six, each with a later set in the index than the secondary source delivers.
class TwoSecondaryFilesTest : public SecondarySourceTest {
protected:
    TwoSecondaryFilesTest()
    {
        SetUpNoaa20History();
        AddToIndex(IndexLine1, IndexLine2);
        nppPath = WriteHistoric("NPP.txt", History(NppNumber, 2));
        AddToIndex(SyntheticLine1(NppNumber, "26200.00000000"), SyntheticLine2(NppNumber));
    }

    // What the secondary source has for NPP: later than its history, older than the index's set.
    static std::string NppDelivery()
    {
        return CrLfText({SyntheticLine1(NppNumber, "25001.00000000"), SyntheticLine2(NppNumber)});
    }

    static constexpr const char* NppNumber = "37849";
    static constexpr const char* NppTarget = "/tle/data_out/latest_npp_tle.txt";
    std::string nppPath;
};

struct AnswerCase {
    const char* what;
    TestAnswer answer;   // for NOAA 20's file; for both where the source is given up
    bool refusingHost;   // nothing listens at the host
    const char* givenUp; // the cause the line names; empty: no such line, NPP is delivered
};

TestAnswer WithStatus(int status, std::string body = "an error page")
{
    TestAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

// A time-out, a failed connection or a refusal: the source is not asked for the other file, and
// one plain line says so. Any other answer that is no 2xx passes only its own file to the index,
// even with two sound lines in its body.
TEST_F(TwoSecondaryFilesTest, OnlyA2xxAnswerCountsAndASilentSourceIsAskedNoMore)
{
    PutCurlInProgramFolder();
    const std::string sound = CrLfText(newest);
    TestAnswer late = WithStatus(200, sound);
    late.delay = std::chrono::seconds(20);
    TestAnswer endless = WithStatus(200, sound);
    endless.endless = true;
    // Both lines arrive, the rest of the announced length never does.
    TestAnswer cutShort = WithStatus(200, sound + std::string(sound.size() * 2, ' '));
    cutShort.stall = true;
    TestAnswer redirect = WithStatus(302, sound);
    redirect.headers.emplace_back("Location", "/elsewhere");
    const AnswerCase cases[] = {
        {"unavailable", WithStatus(503), false, "HTTP 503"},
        {"too many requests", WithStatus(429), false, "HTTP 429"},
        {"forbidden", WithStatus(403), false, "HTTP 403"},
        {"too slow", late, false, "no answer within 7 s"},
        {"cut short by the time-out", cutShort, false, "no answer within 7 s"},
        {"no connection", {}, true, "no connection"},
        {"not found, with a sound set", WithStatus(404, sound), false, ""},
        {"redirected, with a sound set", redirect, false, ""},
        {"endless", endless, false, ""},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool givesUp = *c.givenUp != '\0';
        HttpTestServer server;
        server.Answer(Noaa20Target, c.answer);
        if (givesUp)
            server.Answer(NppTarget, c.answer);
        else
            server.Serve(NppTarget, NppDelivery());
        secondary.host = c.refusingHost ? RefusingHostPort() : server.HostPort();
        WriteHistoric("NOAA 20.txt", history);
        WriteHistoric("NPP.txt", History(NppNumber, 2));
        ui.events.clear();

        const auto start = std::chrono::steady_clock::now();
        RunStep(Folder());
        const auto took = std::chrono::steady_clock::now() - start;

        const std::string noaa20Line = "CelesTrak update noaa 20.txt";
        if (givesUp) {
            EXPECT_THAT(ui.LogLines(),
                        UnorderedElementsAre("EUMETSAT did not answer (" + std::string(c.givenUp) +
                                                 GivenUpEnd,
                                             noaa20Line, "CelesTrak update npp.txt"));
            EXPECT_EQ(server.RequestCount(), c.refusingHost ? 0 : 1);
        } else if (c.answer.status != 200) {
            EXPECT_THAT(ui.LogLines(), UnorderedElementsAre(Noaa20AnsweredLine(c.answer.status),
                                                            noaa20Line, "EUMETSAT update npp.txt"));
        } else {
            EXPECT_THAT(ui.LogLines(), UnorderedElementsAre(noaa20Line, "EUMETSAT update npp.txt"));
        }
        if (!givesUp) {
            EXPECT_EQ(ReadBytes(nppPath), CrLfText(History(NppNumber, 2)) + NppDelivery());
            EXPECT_EQ(server.RequestCount(), 2);
        }
        EXPECT_EQ(ReadBytes(path), CrLfText(history) + CrLfText({IndexLine1, IndexLine2}));
        EXPECT_LT(took, std::chrono::seconds(10));
        EXPECT_FALSE(FileExists(LocalFile()));
    }
    EXPECT_EQ(ui.failures, 0);
}

struct StandInCase {
    const char* what;
    const char* script;  // what the stand-in does after recording its call
    int calls;           // for both files
    const char* givenUp; // the cause the line names; empty: no such line
};

// curl stand-ins that misbehave: however much they write, however long they take and whatever they
// leave behind, the step ends in bounded time and nothing of them outlives it.
TEST_F(TwoSecondaryFilesTest, ACurlThatMisbehavesIsEndedWithAllItStarted)
{
    const std::string calls = current.File("calls");
    const std::string late = current.File("late");
    const std::string good = ShellQuoted(NppDelivery()) + "200";
    const StandInCase cases[] = {
        {"writes without end", "exec cat /dev/zero", 2, ""},
        {"outlives the time-out", "exec sleep 30", 1, "no answer within 7.5 s"},
        {"leaves a writer behind", "(sleep 1; echo late > {late}) & printf '%s' {good}", 2, ""},
        {"leaves a writer behind and times out", "(sleep 8; echo late > {late}) & exec sleep 30", 1,
         "no answer within 7.5 s"},
    };
    for (const StandInCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string body = c.script;
        for (const auto& [name, value] :
             {std::pair<std::string, std::string>{"{late}", ShellQuoted(late)}, {"{good}", good}})
            if (const auto at = body.find(name); at != std::string::npos)
                body.replace(at, name.size(), value);
        const std::string script = CurlProgramPath(program.Path());
        std::filesystem::remove(script);
        WriteBytes(script, "#!/bin/sh\necho called >> " + ShellQuoted(calls) + "\n" + body + "\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        std::filesystem::remove(calls);
        WriteHistoric("NOAA 20.txt", history);
        WriteHistoric("NPP.txt", History(NppNumber, 2));
        ui.events.clear();

        const auto start = std::chrono::steady_clock::now();
        RunStep(Folder());
        const auto took = std::chrono::steady_clock::now() - start;

        EXPECT_LT(took, std::chrono::seconds(c.calls == 1 ? 10 : 4));
        EXPECT_EQ(ReadBytes(calls).size(), std::string("called\n").size() * c.calls);
        EXPECT_EQ(ReadBytes(path), CrLfText(history) + CrLfText({IndexLine1, IndexLine2}));
        const auto lines = ui.LogLines();
        const bool givenUp = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with("EUMETSAT did not answer (");
        });
        EXPECT_EQ(givenUp, *c.givenUp != '\0');
        if (givenUp) {
            EXPECT_THAT(
                lines, Contains("EUMETSAT did not answer (" + std::string(c.givenUp) + GivenUpEnd));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        EXPECT_FALSE(FileExists(late)) << "a child of the stand-in outlived its run";
        EXPECT_FALSE(FileExists(LocalFile()));
    }
}

TEST_F(SecondarySourceTest, TheUsersCurlConfigurationIsNotRead)
{
    PutCurlInProgramFolder();
    SetUpNoaa20History();
    server.Serve(Noaa20Target, CrLfText(newest));
    TempDir curlHome;
    WriteBytes(curlHome.File(".curlrc"), "header = \"X-From-Curlrc: read\"\n");
    setenv("CURL_HOME", curlHome.Path().c_str(), 1);

    const bool answered = AskSecondary("43013", path);
    unsetenv("CURL_HOME");

    EXPECT_TRUE(answered);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("X-From-Curlrc"), "");
}

// curl's answer comes through a pipe: a file of the remote name in the working folder is never
// read, nor touched.
TEST_F(SecondarySourceTest, LocalFileLeftFromEarlierIsNeverTakenForAFailedDownload)
{
    PutCurlInProgramFolder();
    SetUpNoaa20History();
    TestAnswer missing;
    missing.status = 404;
    server.Answer(Noaa20Target, missing);
    WriteBytes(LocalFile(), CrLfText(newest));

    const bool answered = AskSecondary("43013", path);
    const std::string left = ReadBytes(LocalFile());
    std::filesystem::remove(LocalFile());

    EXPECT_FALSE(answered);
    EXPECT_EQ(ReadBytes(path), CrLfText(history));
    EXPECT_THAT(ui.LogLines(), ElementsAre(Noaa20AnsweredLine(404)));
    EXPECT_EQ(left, CrLfText(newest));
}

struct ProxyCase {
    const char* what;
    std::string address;  // "{proxy}" for the proxy's host and port
    std::string password; // no text may hold it; empty for none
    std::string login;    // "user:password" the proxy asks for; empty for none
    bool inSettings;      // named in the settings, else only in the environment
    bool passes;

    friend std::ostream& operator<<(std::ostream& out, const ProxyCase& c) { return out << c.what; }
};

// A proxy without a login, from the settings and from the environment, and every login of the
// table in the settings.
std::vector<ProxyCase> ProxyCases()
{
    std::vector<ProxyCase> cases = {{"NamedInTheSettings", "http://{proxy}", "", "", true, true},
                                    {"FromTheEnvironment", "http://{proxy}", "", "", false, true}};
    for (const ProxyLoginCase& login : ProxyLoginCases())
        cases.push_back(
            {login.what, login.address, login.password, login.login, true, login.passes});
    return cases;
}

class SecondarySourceProxyTest : public SecondarySourceTest,
                                 public ::testing::WithParamInterface<ProxyCase> {
protected:
    // curl behind a script that writes down its command line first, as any user could list it.
    void PutRecordingCurlInProgramFolder()
    {
        const std::string script = CurlProgramPath(program.Path());
        WriteBytes(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + ShellQuoted(CommandLineFile()) +
                               "\nexec " + ShellQuoted(ORVANE_TEST_CURL) + " \"$@\"\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    std::string CommandLineFile() const { return current.File("curl-command-line.txt"); }
};

// curl reaches the service through the proxy of the settings, whatever the environment names, and
// through the environment's when the settings name none. A password in the proxy's address is
// never on curl's command line, nor in the log, whether the proxy takes it or not.
TEST_P(SecondarySourceProxyTest, CurlGoesThroughTheProxyAndShowsNoPassword)
{
    const ProxyCase& param = GetParam();
    ForwardProxy proxy;
    proxy.RequireLogin(param.login);
    const std::string address = ProxyAddressAt(param.address, proxy.Url().substr(7));
    const ScopedVariable noProxy("no_proxy", nullptr);
    const ScopedVariable upperNoProxy("NO_PROXY", nullptr);
    const ScopedVariable upperHttpsProxy("HTTPS_PROXY", nullptr);
    const std::string elsewhere = "http://" + RefusingHostPort();
    const ScopedVariable httpsProxy("https_proxy",
                                    param.inSettings ? elsewhere.c_str() : address.c_str());
    if (param.inSettings)
        secondary.proxy = address;
    PutRecordingCurlInProgramFolder();
    SetUpNoaa20History();
    AddToIndex(IndexLine1, IndexLine2);
    server.Serve(Noaa20Target, CrLfText(newest));

    RunStep(Folder());

    if (param.passes) {
        EXPECT_EQ(ReadBytes(path), CrLfText(history) + CrLfText(newest));
        EXPECT_THAT(ui.LogLines(), ElementsAre("EUMETSAT update noaa 20.txt"));
        EXPECT_THAT(proxy.PassedRequests(),
                    ElementsAre("CONNECT " + server.HostPort() + " HTTP/1.1"));
    } else {
        // However the proxy fails, it would for every file.
        EXPECT_THAT(ui.LogLines(), ElementsAre(AllOf(StartsWith("EUMETSAT did not answer ("),
                                                     EndsWith(GivenUpEnd)),
                                               "CelesTrak update noaa 20.txt"));
        EXPECT_THAT(proxy.PassedRequests(), IsEmpty());
    }
    EXPECT_EQ(server.RequestCount(), param.passes ? 1 : 0);
    const std::string commandLine = ReadBytes(CommandLineFile());
    EXPECT_THAT(commandLine, HasSubstr(Noaa20Remote)) << "the script did not record curl's";
    if (!param.password.empty()) {
        EXPECT_THAT(commandLine, Not(HasSubstr(param.password)));
        for (const std::string& event : ui.events)
            EXPECT_THAT(event, Not(HasSubstr(param.password)));
    }
}

INSTANTIATE_TEST_SUITE_P(Proxies, SecondarySourceProxyTest, ::testing::ValuesIn(ProxyCases()),
                         [](const auto& info) { return std::string(info.param.what); });

// Records when each log line came.
class TimedUserInterface : public RecordingUserInterface {
public:
    void AddToLog(const std::string& message) override
    {
        RecordingUserInterface::AddToLog(message);
        times.push_back(std::chrono::steady_clock::now());
    }
    void LogFailure(const std::string& message) override
    {
        RecordingUserInterface::LogFailure(message);
        times.pop_back(); // the line came through AddToLog
        times.push_back(std::chrono::steady_clock::now());
    }

    std::vector<std::chrono::steady_clock::time_point> times;
};

// A secondary source that takes its time to answer: the lines of the files checked before it
// are in the log before it is asked, and the status line names the file it is asked for.
TEST_F(SecondarySourceTest, LinesOfEarlierFilesAreLoggedBeforeASlowSourceIsAsked)
{
    PutCurlInProgramFolder();
    SetUpNoaa20History();
    for (int i = 0; i < 20; ++i) {
        const std::string number = std::to_string(25'500 + i);
        WriteHistoric(number + ".txt",
                      {SyntheticLine1(number, "24001.50000000"), SyntheticLine2(number)});
        AddToIndex(SyntheticLine1(number, "24002.50000000"), SyntheticLine2(number));
    }
    TestAnswer slow;
    slow.body = CrLfText(newest);
    slow.delay = std::chrono::milliseconds(1500);
    server.Answer(Noaa20Target, slow);
    TimedUserInterface timed;

    UpdateHistoricData(Folder(), index, secondary, timed);

    const std::vector<std::string> lines = timed.LogLines();
    const auto slowLine = std::find(lines.begin(), lines.end(), "EUMETSAT update noaa 20.txt");
    ASSERT_NE(slowLine, lines.end());
    const auto slowAt = timed.times[static_cast<std::size_t>(slowLine - lines.begin())];
    ASSERT_NE(slowLine, lines.begin()) << "the folder listed noaa 20.txt first; rename the files";
    for (auto line = lines.begin(); line != slowLine; ++line)
        EXPECT_GE(slowAt - timed.times[static_cast<std::size_t>(line - lines.begin())],
                  std::chrono::milliseconds(1000))
            << *line;
    const auto status = std::find(timed.events.begin(), timed.events.end(),
                                  "status!: Checking historic file noaa 20.txt");
    EXPECT_LT(status, std::find(timed.events.begin(), timed.events.end(),
                                "log: EUMETSAT update noaa 20.txt"));
}

// The seven satellites the secondary source publishes, matched as numbers; no other is asked.
TEST(SecondaryFileName, NamesTheRemoteFileOfEachPublishedSatelliteOnly)
{
    const std::pair<int, const char*> published[] = {{29499, "latest_m02_tle.txt"},
                                                     {37849, "latest_npp_tle.txt"},
                                                     {38771, "latest_m01_tle.txt"},
                                                     {43013, "latest_n20_tle.txt"},
                                                     {43689, "latest_m03_tle.txt"},
                                                     {54234, "latest_n21_tle.txt"},
                                                     {65159, "latest_sga1_tle.txt"},
                                                     {25544, ""},
                                                     {65158, ""}};
    for (const auto& [number, file] : published)
        EXPECT_EQ(SecondaryFileName(number), file) << number;
}

} // namespace
} // namespace orvane::test
