#include "RetrievalFixture.h"

#include "service/BodyLimit.h"
#include "service/GroupDownload.h"
#include "service/GroupTable.h"
#include "service/ServiceAddresses.h"
#include "service/ServiceClock.h"
#include "elements/GroupTle.h"
#include "support/RealTestData.h"
#include "utils/DateTime.h"
#include "utils/FileEntries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <regex>
#include <functional>
#include <span>

namespace orvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

const std::string GloOpsTarget = "/NORAD/elements/gp.php?GROUP=glo-ops&FORMAT=tle";
const std::string WeatherTarget = "/NORAD/elements/gp.php?GROUP=weather&FORMAT=tle";
constexpr TDateTime OneSecond = 1.0 / 86'400;

// The thirteen groups the list always offered, first in the table.
const std::span<const GroupEntry> Thirteen = std::span(GroupTable).first(13);

// How the service is asked for a group, as its documentation spells its queries.
std::string TargetOf(const GroupEntry& group, const std::string& format)
{
    const char* path = "/NORAD/elements/gp.php?GROUP=";
    if (group.kind == GroupKind::Special)
        path = "/NORAD/elements/gp.php?SPECIAL=";
    if (group.kind == GroupKind::Supplemental)
        path = "/NORAD/elements/supplemental/sup-gp.php?FILE=";
    return path + std::string(group.query) + "&FORMAT=" + format;
}

class GroupDownloadTest : public RetrievalFixture {
protected:
    const std::string gloOps = ReadRealTestData("celestrak_glo-ops_2022-02.txt");
    const std::string weather = ReadRealTestData("celestrak_weather_2026-06-14_crlf.tle");

    std::string GroupFile(const std::string& stem) const { return dir.File(stem + ".tle"); }

    // An earlier file of the group, `age` days old by the test's clock.
    void WriteEarlierFile(const std::string& stem, const std::string& text, TDateTime age)
    {
        WriteBytes(GroupFile(stem), text);
        now = FileTimeUTC(GroupFile(stem)) + age;
    }
};

// A kept group file says so, and asks nothing.
const std::string StationsCurrent =
    "Group Stations is current (stations.tle is less than eight hours old)";

TEST_F(GroupDownloadTest, AFileOfExactlyEightHoursIsNotFetchedWithOrWithoutTrailingDelimiter)
{
    WriteEarlierFile("glo-ops", gloOps, OneThirdOfADay);
    server.Serve(GloOpsTarget, weather);

    EXPECT_TRUE(GetGroup(ctx, service, "GLO-ops", dir.Path()));
    EXPECT_TRUE(GetGroup(ctx, service, "GLO-ops", dir.Path() + "/"));

    EXPECT_EQ(server.RequestCount(), 0);
    const std::string current =
        "log: Group GLO-ops is current (glo-ops.tle is less than eight hours old)";
    EXPECT_THAT(ui.events, ElementsAre(current, current));
    EXPECT_EQ(ReadBytes(GroupFile("glo-ops")), gloOps);
}

TEST_F(GroupDownloadTest, AnOlderFileIsFetchedByTheLowerCaseNameAndSavedByteForByte)
{
    WriteEarlierFile("glo-ops", "old", OneThirdOfADay + OneSecond);
    server.Serve(GloOpsTarget, gloOps);

    EXPECT_TRUE(GetGroup(ctx, service, "GLO-ops", dir.Path()));

    EXPECT_EQ(server.RequestCount(GloOpsTarget), 1);
    EXPECT_EQ(ReadBytes(GroupFile("glo-ops")), gloOps);
    EXPECT_THAT(ui.events, ElementsAre("log: Getting group GLO-ops"));
}

class GroupBodySizeTest : public GroupDownloadTest,
                          public ::testing::WithParamInterface<std::size_t> {};

// The file's first element set, its name line padded with blanks to make size bytes: a whole
// answer of that size.
std::string FirstSetOfSize(const std::string& text, std::size_t size)
{
    std::size_t end = 0;
    for (int line = 0; line < 3; ++line)
        end = text.find('\n', end) + 1;
    std::string set = text.substr(0, end);
    return set.insert(set.find('\n'), size - set.size(), ' ');
}

TEST_P(GroupBodySizeTest, SavesOnlyABodyLargerThan300Bytes)
{
    const std::string body = FirstSetOfSize(gloOps, GetParam());
    ASSERT_EQ(body.size(), GetParam());
    server.Serve(GloOpsTarget, body);

    const bool saved = GetParam() > 300;
    EXPECT_EQ(GetGroup(ctx, service, "GLO-ops", dir.Path()), saved);

    EXPECT_EQ(FileExists(GroupFile("glo-ops")), saved);
    if (saved) {
        EXPECT_EQ(ReadBytes(GroupFile("glo-ops")), body);
    }
    EXPECT_THAT(ui.events, ElementsAre("log: Getting group GLO-ops"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, GroupBodySizeTest, ::testing::Values(300, 301));

TestAnswer Answer(int status, std::string body)
{
    TestAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

struct GroupAnswerCase {
    const char* name;
    std::function<void(HttpTestServer&)> arrange; // what the service answers for glo-ops
    const char* logged; // after "Getting group GLO-ops"; "HOST" stands for the service
    bool stopsTheRun;   // the next group is not asked
};

const GroupAnswerCase AnswerCases[] = {
    {"NoSuchGroup",
     [](HttpTestServer& server) { server.Answer(GloOpsTarget, Answer(404, "No GP data found")); },
     "*** Group glo-ops FAILED: the service has no such group (HTTP 404); untick it or remove it "
     "from More groups",
     false},
    {"Forbidden",
     [](HttpTestServer& server) { server.Answer(GloOpsTarget, Answer(403, "Forbidden")); },
     "*** Group glo-ops FAILED: HOST refused the last request (HTTP 403)", true},
    {"TooManyRequests",
     [](HttpTestServer& server) { server.Answer(GloOpsTarget, Answer(429, "Slow down")); },
     "*** Group glo-ops FAILED: HOST refused the last request (HTTP 429)", true},
    {"ServerError",
     [](HttpTestServer& server) {
         server.Answer(GloOpsTarget, Answer(500, std::string(1000, 'x')));
     },
     "*** Group glo-ops FAILED: HOST refused the last request (HTTP 500)", true},
    {"RedirectNotFollowed",
     [](HttpTestServer& server) {
         server.Redirect(GloOpsTarget, server.Url("/moved"));
         server.Serve("/moved", std::string(1000, 'x'));
     },
     "*** Group glo-ops FAILED: HOST refused the last request (HTTP 301)", true},
    {"ClosedMidBody",
     [](HttpTestServer& server) {
         TestAnswer answer;
         answer.body = std::string(5000, 'x');
         answer.closeMidBody = true;
         server.Answer(GloOpsTarget, answer);
     },
     "*** Group glo-ops FAILED: HOST did not answer the last request (Transferred a partial file)",
     true},
    // Refused here, not by the service: the next group is asked.
    {"DecompressionBomb",
     [](HttpTestServer& server) {
         TestAnswer answer;
         answer.body = std::string(65 * 1024 * 1024, 'a');
         answer.compressible = true;
         server.Answer(GloOpsTarget, answer);
     },
     "*** Group glo-ops FAILED: GET https://HOST/NORAD/elements/gp.php?GROUP=glo-ops&FORMAT=tle "
     "failed: the body unpacks to more than 67108864 bytes",
     false},
};

struct GroupFailureCase {
    GroupAnswerCase answer;
    bool earlierFile;
};

void PrintTo(const GroupFailureCase& c, std::ostream* out)
{
    *out << c.answer.name << (c.earlierFile ? " with earlier file" : "");
}

class GroupFailureTest : public GroupDownloadTest,
                         public ::testing::WithParamInterface<GroupFailureCase> {
protected:
    std::string WithHost(std::string text) const
    {
        const std::size_t host = text.find("HOST");
        if (host != std::string::npos)
            text.replace(host, 4, server.HostPort());
        return text;
    }
};

TEST_P(GroupFailureTest, KeepsTheEarlierFileAndAsksTheNextGroupOnlyAfterA404)
{
    const std::string earlier = ReadRealTestData("celestrak_glo-ops_2014-09_crlf.txt");
    if (GetParam().earlierFile)
        WriteEarlierFile("glo-ops", earlier, 1.0);
    GetParam().answer.arrange(server);
    server.Serve(WeatherTarget, weather);

    EXPECT_EQ(GetGroup(ctx, service, "GLO-ops", dir.Path()), GetParam().earlierFile);
    EXPECT_EQ(GetGroup(ctx, service, "Weather", dir.Path()), !GetParam().answer.stopsTheRun);

    const std::string failed = WithHost(GetParam().answer.logged);
    if (GetParam().answer.stopsTheRun) {
        const std::string cause = failed.substr(failed.find(": ") + 2);
        EXPECT_THAT(ui.LogLines(),
                    ElementsAre("Getting group GLO-ops", failed, "Getting group Weather",
                                "*** Group weather not asked: " + cause));
        EXPECT_EQ(server.RequestCount(WeatherTarget), 0);
        EXPECT_EQ(ui.failures, 2);
    } else {
        EXPECT_THAT(ui.LogLines(),
                    ElementsAre("Getting group GLO-ops", failed, "Getting group Weather"));
        EXPECT_EQ(ReadBytes(GroupFile("weather")), weather);
        EXPECT_EQ(ui.failures, 1);
    }
    if (GetParam().earlierFile) {
        EXPECT_EQ(ReadBytes(GroupFile("glo-ops")), earlier);
    } else {
        EXPECT_FALSE(FileExists(GroupFile("glo-ops")));
    }
    EXPECT_EQ(server.RequestCount("/moved"), 0);
}

std::vector<GroupFailureCase> FailureCases()
{
    std::vector<GroupFailureCase> cases;
    for (const GroupAnswerCase& answer : AnswerCases)
        for (bool earlierFile : {false, true})
            cases.push_back({answer, earlierFile});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Answers, GroupFailureTest, ::testing::ValuesIn(FailureCases()),
                         [](const auto& info) {
                             return std::string(info.param.answer.name) +
                                    (info.param.earlierFile ? "WithEarlierFile" : "");
                         });

TEST_F(GroupDownloadTest, AfterARefusalNoFurtherRequestGoesOutAndOnlyDueGroupsAreNamed)
{
    server.Answer(GloOpsTarget, Answer(429, "Too many requests"));
    WriteEarlierFile("weather", weather, 0.1); // fresh: needs no request
    for (const GroupEntry& group : Thirteen)
        if (group.caption != "GLO-ops")
            server.Serve(TargetOf(group, "tle"), weather);

    for (const GroupEntry& group : Thirteen)
        GetGroup(ctx, service, group, dir.Path());

    // Groups before the refusal are fetched; after it the service hears nothing more.
    const int before = 4; // Amateur, Beidou, Galileo, Geo
    EXPECT_EQ(server.RequestCount(), before + 1);
    const std::string cause = server.HostPort() + " refused the last request (HTTP 429)";
    const std::vector<std::string> lines = ui.LogLines();
    EXPECT_EQ(lines.at(before + 1), "*** Group glo-ops FAILED: " + cause);
    EXPECT_EQ(lines.at(before + 3), "*** Group gps-ops not asked: " + cause);
    EXPECT_EQ(lines.back(), "Group Weather is current (weather.tle is less than eight hours old)");
    EXPECT_EQ(ui.failures, 1 + 7); // GLO-ops, then GPS-ops to Stations
    EXPECT_EQ(ReadBytes(GroupFile("weather")), weather);
}

TEST_F(GroupDownloadTest, ANewRunAsksAgainAfterARefusal)
{
    server.Answer(GloOpsTarget, Answer(503, "Busy"));
    GetGroup(ctx, service, "GLO-ops", dir.Path());
    server.Serve(GloOpsTarget, gloOps);

    ServiceGuard nextRun;
    EXPECT_TRUE(GetGroup(ctx, nextRun, "GLO-ops", dir.Path()));
    EXPECT_EQ(server.RequestCount(GloOpsTarget), 2);
}

// The moment the tests' service answered a download, and how its Date header writes it.
const std::string ServiceAnswered = "2026-12-16 14:02:11";
const std::string ServiceAnsweredHeader = "Wed, 16 Dec 2026 14:02:11 GMT";

TestAnswer Dated(std::string body, const std::string& dateHeader)
{
    TestAnswer answer = Answer(200, std::move(body));
    answer.headers = {{"Date", dateHeader}};
    return answer;
}

// "Not updated", naming the address's last download of the group at time (UTC).
std::string NotUpdatedSince(const std::string& group, const std::string& time)
{
    return "GP data has not updated since your last successful\r\ndownload of GROUP=" + group +
           " at " + time + " UTC.\r\nData is updated once every 2 hours.";
}

std::string Delivered(const std::string& group)
{
    return "Group " + group +
           ": the service counts the answer as delivered all the same and "
           "sends it again after its next update, within two hours";
}

std::string OlderThan(const std::string& group, const std::string& hourAndMinute)
{
    return "*** Group " + group + " is older than the service's last answer to this address (" +
           hourAndMinute +
           " UTC); the service sends it again after its next update, within two "
           "hours";
}

struct OwnDownloadCase {
    const char* name;
    int computerClockAhead; // seconds; negative: behind the service
    int namedAfterOwn;      // seconds from Orvane's download to the one the answer names
    bool current;
};

void PrintTo(const OwnDownloadCase& c, std::ostream* out)
{
    *out << c.name;
}

class OwnDownloadTest : public GroupDownloadTest,
                        public ::testing::WithParamInterface<OwnDownloadCase> {};

// Only the service's clock decides: the file's time, written by a computer whose clock is five
// minutes off, would call another program's download Orvane's own, or Orvane's own another's.
TEST_P(OwnDownloadTest, NotUpdatedMakesTheFileCurrentOnlyWhenItNamesOrvanesDownload)
{
    server.Answer(GloOpsTarget, Dated(gloOps, ServiceAnsweredHeader));
    ASSERT_TRUE(GetGroup(ctx, service, "GLO-ops", dir.Path()));
    const ServiceTime own = *ParseUtcText(ServiceAnswered);
    const TDateTime written =
        EncodeDateTime(
            {.year = 2026, .month = 12, .day = 16, .hour = 14, .minute = 2, .second = 11}) +
        GetParam().computerClockAhead * OneSecond;
    SetFileTimeUTC(GroupFile("glo-ops"), written);

    const ServiceTime named = own + std::chrono::seconds(GetParam().namedAfterOwn);
    server.Answer(GloOpsTarget, Answer(403, NotUpdatedSince("glo-ops", UtcText(named))));
    now = written + 9.0 / 24;
    ui.events.clear();
    ServiceGuard nextRun;
    EXPECT_TRUE(GetGroup(ctx, nextRun, "GLO-ops", dir.Path()));

    EXPECT_EQ(ReadBytes(GroupFile("glo-ops")), gloOps);
    if (GetParam().current) {
        EXPECT_THAT(ui.LogLines(),
                    ElementsAre("Getting group GLO-ops",
                                "Group glo-ops is up to date (the service has nothing newer)"));
        EXPECT_NEAR(FileTimeUTC(GroupFile("glo-ops")), now, 0.001 / 86'400);
        EXPECT_EQ(ui.failures, 0);
    } else {
        EXPECT_THAT(ui.LogLines(), ElementsAre("Getting group GLO-ops",
                                               OlderThan("glo-ops", HourAndMinute(named))));
        EXPECT_NEAR(FileTimeUTC(GroupFile("glo-ops")), written, 0.001 / 86'400);
        EXPECT_EQ(ui.failures, 1);
    }
    EXPECT_EQ(server.RequestCount(GloOpsTarget), 2);
}

INSTANTIATE_TEST_SUITE_P(Clocks, OwnDownloadTest,
                         ::testing::Values(OwnDownloadCase{"OwnClockBehind", -300, 0, true},
                                           OwnDownloadCase{"OwnClockAhead", 300, 0, true},
                                           OwnDownloadCase{"OwnStampedAsItEnded", -300, 1, true},
                                           OwnDownloadCase{"EarlierOneClockBehind", -300, -3600,
                                                           true},
                                           OwnDownloadCase{"LaterOneClockBehind", -300, 2, false},
                                           OwnDownloadCase{"LaterOneClockAhead", 300, 120, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Files from before Orvane kept the service's times, or from an answer without a Date header,
// prove nothing either.
TEST_F(GroupDownloadTest, NotUpdatedForAFileWithoutTheServicesTimeLeavesItStale)
{
    const std::string earlier = ReadRealTestData("celestrak_glo-ops_2014-09_crlf.txt");
    server.Serve(GloOpsTarget, earlier);
    GetGroup(ctx, service, "GLO-ops", dir.Path());
    const TDateTime written = FileTimeUTC(GroupFile("glo-ops"));
    now = written + 1.0;
    server.Answer(GloOpsTarget, Answer(403, NotUpdatedSince("glo-ops", ServiceAnswered)));

    ServiceGuard nextRun;
    EXPECT_TRUE(GetGroup(ctx, nextRun, "GLO-ops", dir.Path()));

    EXPECT_EQ(ui.LogLines().back(), OlderThan("glo-ops", "14:02"));
    EXPECT_EQ(FileTimeUTC(GroupFile("glo-ops")), written);
}

TEST_F(GroupDownloadTest, NotUpdatedWithoutAnEarlierFileIsAFailure)
{
    server.Answer(GloOpsTarget, Answer(403, NotUpdatedSince("glo-ops", ServiceAnswered)));
    server.Serve(WeatherTarget, weather);

    EXPECT_FALSE(GetGroup(ctx, service, "GLO-ops", dir.Path()));
    EXPECT_TRUE(GetGroup(ctx, service, "Weather", dir.Path()));

    EXPECT_THAT(ui.LogLines(),
                ElementsAre("Getting group GLO-ops",
                            "*** Group glo-ops FAILED: the service has nothing newer, and there "
                            "is no earlier copy",
                            "Getting group Weather"));
    EXPECT_FALSE(FileExists(GroupFile("glo-ops")));
}

TEST_F(GroupDownloadTest, AResetConnectionStopsTheRunsRequestsToThatHost)
{
    const ResettingServer resetting;
    ctx.elementsHost = resetting.HostPort();

    EXPECT_FALSE(GetGroup(ctx, service, "GLO-ops", dir.Path()));
    EXPECT_FALSE(GetGroup(ctx, service, "Weather", dir.Path()));

    const std::vector<std::string> lines = ui.LogLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[1], StartsWith("*** Group glo-ops FAILED: " + resetting.HostPort() +
                                     " did not answer the last request ("));
    EXPECT_EQ(lines[3], "*** Group weather not asked: " + lines[1].substr(26));
    EXPECT_EQ(resetting.ConnectionCount(), 1);
}

TEST_F(GroupDownloadTest, AMissingGroupFolderFailsTheGroup)
{
    server.Serve(GloOpsTarget, gloOps);

    EXPECT_FALSE(GetGroup(ctx, service, "GLO-ops", dir.File("missing")));
    EXPECT_THAT(ui.LogLines(),
                ElementsAre("Getting group GLO-ops",
                            "*** Group glo-ops FAILED: Cannot create file \"" +
                                dir.File("missing/glo-ops.tle") + "\". No such file or directory",
                            "Group glo-ops: the service counts the answer as delivered all the "
                            "same and sends it again after its next update, within two hours"));
    EXPECT_TRUE(service.MayAsk()); // the service did nothing wrong
}

// A group passed over as current while the next group's request went ahead may be due by the time
// its turn comes (its file grew old or went): it is asked only once the answer in flight is in,
// and each answer goes to its own group's file.
TEST_F(GroupDownloadTest, AGroupDueAfterTheNextRequestWentAheadWaitsForThatAnswer)
{
    const GroupEntry* stations = FindGroupByCaption("Stations");
    const GroupEntry* weatherGroup = FindGroupByCaption("Weather");
    ASSERT_TRUE(stations && weatherGroup);
    server.Serve(TargetOf(*stations, "tle"), gloOps);
    TestAnswer slow;
    slow.body = weather;
    slow.delay = std::chrono::milliseconds(1500);
    server.Answer(WeatherTarget, slow);

    GroupRequestAhead ahead(ctx);
    ahead.Send(*weatherGroup, GroupFilePath(dir.Path(), *weatherGroup));
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_TRUE(orvane::GetGroup(ctx, service, *stations, dir.Path(), &ahead, {}));
    const auto stationsTook = std::chrono::steady_clock::now() - sent;
    EXPECT_TRUE(orvane::GetGroup(ctx, service, *weatherGroup, dir.Path(), &ahead, {}));

    EXPECT_GE(stationsTook, slow.delay);
    EXPECT_EQ(ReadBytes(GroupFile("stations")), gloOps);
    EXPECT_EQ(ReadBytes(GroupFile("weather")), weather);
    EXPECT_EQ(server.RequestCount(WeatherTarget), 1);
    EXPECT_EQ(server.RequestCount(TargetOf(*stations, "tle")), 1);
    EXPECT_THAT(ui.events,
                ElementsAre("log: Getting group Stations", "log: Getting group Weather"));
}

TEST_F(GroupDownloadTest, SeveralGroupsShareOneConnection)
{
    for (const GroupEntry& group : Thirteen)
        server.Serve(TargetOf(group, "tle"), weather);

    for (const GroupEntry& group : Thirteen)
        EXPECT_TRUE(GetGroup(ctx, service, group, dir.Path())) << group.caption;

    EXPECT_EQ(server.RequestCount(), static_cast<int>(Thirteen.size()));
    EXPECT_EQ(server.ConnectionCount(), 1);
    EXPECT_EQ(ReadBytes(GroupFile("gps-ops")), weather);
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

const std::string StationsCsvTarget = "/NORAD/elements/gp.php?GROUP=stations&FORMAT=csv";

std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class CsvGroupTest : public GroupDownloadTest {
protected:
    CsvGroupTest() { ctx.elementsFormat = "csv"; }

    const std::string stations = ReadRealTestData("celestrak_stations_2026-11-14_crlf.csv");
};

// Unticked, the four six-digit stations stay in the CSV file only; ticked, they are written in
// Alpha-5. Either way the CSV answer is kept as it came.
TEST_F(CsvGroupTest, WritesTheTleFileAsTheServiceWouldAndTheAnswerBesideIt)
{
    for (const bool alpha5 : {false, true}) {
        SCOPED_TRACE(alpha5);
        ui.events.clear();
        std::filesystem::remove(GroupFile("stations"));
        ctx.alpha5Groups = alpha5;
        server.Serve(StationsCsvTarget, stations);

        EXPECT_TRUE(GetGroup(ctx, service, "Stations", dir.Path()));

        EXPECT_EQ(ReadBytes(dir.File("stations.csv")), stations);
        EXPECT_EQ(ReadBytes(GroupFile("stations")), GroupTleOfCsv(stations, alpha5)->text);
        EXPECT_THAT(ReadBytes(GroupFile("stations")),
                    StartsWith("ISS (ZARYA)             \r\n1 25544U 98067A   26318.17412740  "));
        if (alpha5) {
            EXPECT_THAT(ui.events, ElementsAre("log: Getting group Stations"));
        } else {
            EXPECT_THAT(ui.events,
                        ElementsAre("log: Getting group Stations",
                                    "log: Group stations: 4 satellites numbered 100000 or more "
                                    "are in stations.csv only"));
        }
    }
}

TEST_F(CsvGroupTest, UnreadableRowsAreLeftOutAndCounted)
{
    std::string answer = stations;
    // The first row's NORAD_CAT_ID, and the second row cut short.
    answer.replace(answer.find(",25544,"), 7, ",2554X,");
    answer.erase(answer.find(",36086,"), 7);
    ctx.alpha5Groups = true;
    server.Serve(StationsCsvTarget, answer);

    EXPECT_TRUE(GetGroup(ctx, service, "Stations", dir.Path()));

    EXPECT_EQ(ReadBytes(dir.File("stations.csv")), answer);
    EXPECT_THAT(ReadBytes(GroupFile("stations")), StartsWith("CSS (TIANHE)"));
    EXPECT_THAT(ui.events,
                ElementsAre("log: Getting group Stations",
                            "log: *** Group stations: 2 of 18 rows of the answer could not be "
                            "read (row 2: NORAD_CAT_ID \"2554X\" cannot be read)"));
}

// The answer with the EPOCH of its first rows written with a blank for the "T".
std::string WithUnreadableEpochs(const std::string& csv, std::size_t rows)
{
    std::string answer;
    std::size_t start = 0;
    for (std::size_t row = 0; start < csv.size(); ++row) {
        const std::size_t end = csv.find('\n', start) + 1;
        std::string line = csv.substr(start, end - start);
        if (row >= 1 && row <= rows)
            line = std::regex_replace(line, std::regex(",(\\d{4}-\\d\\d-\\d\\d)T"), ",$1 ");
        answer += line;
        start = end;
    }
    return answer;
}

// An answer of more unreadable rows than readable ones would leave less than the files hold.
TEST_F(CsvGroupTest, AnAnswerMostlyUnreadableKeepsBothFiles)
{
    const std::string earlierTle = ReadRealTestData("celestrak_stations_2026-05_crlf.tle");
    const struct {
        std::size_t unreadable;
        bool kept;
    } cases[] = {{18, true}, {10, true}, {9, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unreadable);
        ui.events.clear();
        WriteEarlierFile("stations", earlierTle, 1.0);
        WriteBytes(dir.File("stations.csv"), stations);
        SetFileTimeUTC(dir.File("stations.csv"), FileTimeUTC(GroupFile("stations")));
        const TDateTime earlierTime = FileTimeUTC(GroupFile("stations"));
        const std::string answer = WithUnreadableEpochs(stations, c.unreadable);
        ctx.alpha5Groups = true;
        server.Serve(StationsCsvTarget, answer);
        ServiceGuard run;

        EXPECT_TRUE(GetGroup(ctx, run, "Stations", dir.Path()));

        const std::string unreadable =
            std::to_string(c.unreadable) +
            " of 18 rows of the answer could not be read (row 2: EPOCH \"2026-11-14 "
            "04:10:44.607360\" cannot be read)";
        if (c.kept) {
            EXPECT_THAT(ui.LogLines(), ElementsAre("Getting group Stations",
                                                   "*** Group stations FAILED: " + unreadable,
                                                   Delivered("stations")));
            EXPECT_EQ(ReadBytes(GroupFile("stations")), earlierTle);
            EXPECT_EQ(ReadBytes(dir.File("stations.csv")), stations);
            EXPECT_EQ(FileTimeUTC(GroupFile("stations")), earlierTime);
            EXPECT_EQ(FileTimeUTC(dir.File("stations.csv")), earlierTime);
        } else {
            EXPECT_THAT(ui.LogLines(),
                        ElementsAre("Getting group Stations", "*** Group stations: " + unreadable));
            EXPECT_EQ(ReadBytes(GroupFile("stations")), GroupTleOfCsv(answer, true)->text);
            EXPECT_EQ(ReadBytes(dir.File("stations.csv")), answer);
        }
    }
}

// The service counts an answer it sent as delivered, stored or not: its "not updated" then names
// that answer, which the file Orvane kept is not.
TEST_F(CsvGroupTest, AnAnswerThatCouldNotBeSavedLeavesTheOldFileStale)
{
    server.Answer(StationsCsvTarget, Dated(stations, "Mon, 14 Dec 2026 06:00:00 GMT"));
    ASSERT_TRUE(GetGroup(ctx, service, "Stations", dir.Path()));
    const std::string earlier = ReadBytes(GroupFile("stations"));
    const TDateTime earlierTime = FileTimeUTC(GroupFile("stations"));

    // Nine hours on, a folder stands where stations.csv goes.
    std::filesystem::remove(dir.File("stations.csv"));
    std::filesystem::create_directory(dir.File("stations.csv"));
    now = earlierTime + 9.0 / 24;
    ui.events.clear();
    server.Answer(StationsCsvTarget, Dated(stations, "Mon, 14 Dec 2026 15:00:00 GMT"));
    ServiceGuard failingRun;
    EXPECT_TRUE(GetGroup(ctx, failingRun, "Stations", dir.Path()));

    now += 10.0 / (24 * 60);
    server.Answer(StationsCsvTarget,
                  Answer(403, NotUpdatedSince("stations", "2026-12-14 15:00:00")));
    ServiceGuard nextRun;
    EXPECT_TRUE(GetGroup(ctx, nextRun, "Stations", dir.Path()));

    EXPECT_THAT(ui.LogLines(), ElementsAre("Getting group Stations",
                                           "*** Group stations FAILED: Cannot write file \"" +
                                               dir.File("stations.csv") + "\". Is a directory",
                                           Delivered("stations"), "Getting group Stations",
                                           OlderThan("stations", "15:00")));
    EXPECT_EQ(ReadBytes(GroupFile("stations")), earlier);
    EXPECT_EQ(FileTimeUTC(GroupFile("stations")), earlierTime);
}

// Ticking or unticking Alpha-5 numbers rewrites a fresh group file from the CSV file beside it,
// without a request and with the time of the download; a file not made from it stays.
TEST_F(CsvGroupTest, TheAlpha5ChoiceActsOnTheNextRun)
{
    server.Serve(StationsCsvTarget, stations);
    ASSERT_TRUE(GetGroup(ctx, service, "Stations", dir.Path()));
    const TDateTime downloaded = FileTimeUTC(GroupFile("stations"));
    now = downloaded + 0.1;

    for (const bool alpha5 : {true, false}) {
        SCOPED_TRACE(alpha5);
        ui.events.clear();
        ctx.alpha5Groups = alpha5;
        EXPECT_TRUE(GetGroup(ctx, service, "Stations", dir.Path()));

        EXPECT_EQ(ReadBytes(GroupFile("stations")), GroupTleOfCsv(stations, alpha5)->text);
        EXPECT_EQ(FileTimeUTC(GroupFile("stations")), downloaded);
        if (alpha5) {
            EXPECT_THAT(ui.LogLines(),
                        ElementsAre(StationsCurrent,
                                    "Group stations: written anew from stations.csv with "
                                    "Alpha-5 numbers"));
        } else {
            EXPECT_THAT(ui.LogLines(),
                        ElementsAre(StationsCurrent,
                                    "Group stations: written anew from stations.csv without "
                                    "Alpha-5 numbers",
                                    "Group stations: 4 satellites numbered 100000 or more are in "
                                    "stations.csv only"));
        }
    }

    const std::string tleAnswer = ReadRealTestData("celestrak_stations_2026-05_crlf.tle");
    WriteBytes(GroupFile("stations"), tleAnswer);
    ctx.alpha5Groups = true;
    GetGroup(ctx, service, "Stations", dir.Path());
    EXPECT_EQ(ReadBytes(GroupFile("stations")), tleAnswer);
    EXPECT_EQ(server.RequestCount(), 1);
}

// Unticking Alpha-5 numbers never empties a group file whose satellites all need them: the file
// keeps its sets and its time, and the log says why it was not written anew.
TEST_F(CsvGroupTest, TheAlpha5ChoiceNeverEmptiesAGroupFile)
{
    const std::size_t headerEnd = stations.find("\r\n") + 2;
    const std::string header = stations.substr(0, headerEnd);
    std::string sixDigitOnly = header;
    for (std::size_t start = headerEnd; start < stations.size();) {
        const std::size_t end = stations.find("\r\n", start) + 2;
        const std::string row = stations.substr(start, end - start);
        if (GroupTleOfCsv(header + row, false)->sixDigitLeftOut == 1)
            sixDigitOnly += row;
        start = end;
    }
    server.Serve(StationsCsvTarget, sixDigitOnly);
    ctx.alpha5Groups = true;
    ASSERT_TRUE(GetGroup(ctx, service, "Stations", dir.Path()));
    const std::string written = ReadBytes(GroupFile("stations"));
    ASSERT_EQ(written, GroupTleOfCsv(sixDigitOnly, true)->text);
    const TDateTime downloaded = FileTimeUTC(GroupFile("stations"));

    now = downloaded + 0.1;
    ui.events.clear();
    ctx.alpha5Groups = false;
    EXPECT_TRUE(GetGroup(ctx, service, "Stations", dir.Path()));

    EXPECT_EQ(ReadBytes(GroupFile("stations")), written);
    EXPECT_EQ(FileTimeUTC(GroupFile("stations")), downloaded);
    EXPECT_THAT(ui.LogLines(),
                ElementsAre(StationsCurrent,
                            "*** Group stations: not written anew from stations.csv: all 4 "
                            "satellites of the answer are numbered 100000 or more"));
    EXPECT_EQ(server.RequestCount(), 1);
}

// A CSV file beside the group's file larger than any download (put there by someone else) is
// not read into memory, only up to the largest answer: the files stay and the log says why.
TEST_F(CsvGroupTest, TheAlpha5ChoiceReadsNoCsvFileLargerThanAnAnswer)
{
    const struct {
        std::uintmax_t size;
        bool read;
    } cases[] = {{2ull << 30, false}, {LargestBodyBytes + 1, false}, {LargestBodyBytes, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ui.events.clear();
        WriteBytes(GroupFile("stations"), GroupTleOfCsv(stations, true)->text);
        const TDateTime downloaded = FileTimeUTC(GroupFile("stations"));
        now = downloaded + 0.1;
        // The answer, then zeros: a sparse file that takes no room on the disk.
        WriteBytes(dir.File("stations.csv"), stations);
        std::filesystem::resize_file(dir.File("stations.csv"), c.size);
        ctx.alpha5Groups = false;

        EXPECT_TRUE(GetGroup(ctx, service, "Stations", dir.Path()));

        EXPECT_EQ(std::filesystem::file_size(dir.File("stations.csv")), c.size);
        if (c.read) {
            EXPECT_EQ(ReadBytes(GroupFile("stations")), GroupTleOfCsv(stations, false)->text);
        } else {
            EXPECT_EQ(ReadBytes(GroupFile("stations")), GroupTleOfCsv(stations, true)->text);
            EXPECT_EQ(FileTimeUTC(GroupFile("stations")), downloaded);
            EXPECT_THAT(ui.LogLines(),
                        ElementsAre(StationsCurrent,
                                    "*** Group stations: not written anew from stations.csv: it "
                                    "is larger than any answer (64 MB)"));
        }
    }
    EXPECT_EQ(server.RequestCount(), 0);
}

// The age of <group>.tle decides; a fresh one keeps both files as they are.
TEST_F(CsvGroupTest, AFreshTleFileKeepsBothFiles)
{
    WriteEarlierFile("stations", "tle", OneThirdOfADay);
    WriteBytes(dir.File("stations.csv"), "csv");
    server.Serve(StationsCsvTarget, stations);

    GetGroup(ctx, service, "Stations", dir.Path());

    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_EQ(ReadBytes(dir.File("stations.csv")), "csv");
}

// Every entry of the list is asked as the table spells it and written to its own two files.
TEST_F(CsvGroupTest, EveryGroupIsAskedAsTheTableSaysAndWrittenToItsFiles)
{
    for (const GroupEntry& group : GroupTable)
        server.Serve(TargetOf(group, "csv"), stations);

    for (const GroupEntry& group : GroupTable)
        EXPECT_TRUE(GetGroup(ctx, service, group, dir.Path())) << group.caption;

    std::vector<std::string> asked;
    std::vector<std::string> expected;
    for (const ReceivedRequest& request : server.Requests())
        asked.push_back(request.target);
    for (const GroupEntry& group : GroupTable)
        expected.push_back(TargetOf(group, "csv"));
    EXPECT_EQ(asked, expected);
    const std::string tle = GroupTleOfCsv(stations, false)->text;
    for (const GroupEntry& group : GroupTable) {
        SCOPED_TRACE(group.caption);
        EXPECT_EQ(ReadBytes(dir.File(std::string(group.fileStem) + ".csv")), stations);
        EXPECT_EQ(ReadBytes(GroupFile(std::string(group.fileStem))), tle);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}),
              2 * static_cast<std::ptrdiff_t>(GroupTable.size()));
    EXPECT_EQ(ui.failures, 0);

    // The entries whose query is not their caption in lower case, spelt out.
    const auto askedFor = [&](const std::string& target) {
        return std::find(asked.begin(), asked.end(), target) != asked.end();
    };
    EXPECT_TRUE(askedFor("/NORAD/elements/gp.php?GROUP=iridium-NEXT&FORMAT=csv"));
    EXPECT_FALSE(askedFor("/NORAD/elements/gp.php?GROUP=iridium&FORMAT=csv"));
    EXPECT_TRUE(askedFor("/NORAD/elements/gp.php?SPECIAL=gpz-plus&FORMAT=csv"));
    EXPECT_TRUE(askedFor("/NORAD/elements/supplemental/sup-gp.php?FILE=oneweb&FORMAT=csv"));
    EXPECT_TRUE(FileExists(GroupFile("iridium")));
    EXPECT_TRUE(FileExists(GroupFile("sup-oneweb")));
}

// Real rows of the operators' Starlink data of 2026-09-29 (the first with the lines the service
// gave for it in TLE); the file holds one set for each fit of the operator's ephemeris, so one
// satellite may come several times: here STARLINK-2606 again an hour on.
TEST_F(CsvGroupTest, AnOperatorsFileKeepsEverySetOfOneSatellite)
{
    const std::string header =
        "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
        "ARG_OF_PERICENTER,MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,"
        "ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT,RMS,DATA_SOURCE\r\n";
    const auto starlink2606 = [](const char* epoch) {
        return std::string("STARLINK-2606,2021-038AK,2026-09-29T") + epoch +
               ",15.31702978,.000124,53.1571,117.8503,105.0679,184.2086,0,C,48386,272,1,"
               "-.21121E-3,-.65675E-4,0,0.269,SpaceX-E\r\n";
    };
    const std::string starlink3068 =
        "STARLINK-3068,2021-082AA,2026-09-29T08:03:42.000019,14.97508869,.000256,69.9992,"
        "122.4133,269.0914,172.6485,0,C,49154,272,1,.25342E-3,.29605E-4,0,0.288,SpaceX-E\r\n";
    const std::string answer =
        header + starlink2606("07:45:42.000019") + starlink3068 + starlink2606("08:45:42.000019");
    server.Serve("/NORAD/elements/supplemental/sup-gp.php?FILE=starlink&FORMAT=csv", answer);

    EXPECT_TRUE(GetGroup(ctx, service, "Starlink (operator data)", dir.Path()));

    EXPECT_EQ(ReadBytes(dir.File("sup-starlink.csv")), answer);
    const std::string tle = ReadBytes(GroupFile("sup-starlink"));
    EXPECT_THAT(
        tle, StartsWith("STARLINK-2606           \r\n"
                        "1 48386C 21038AK  26272.32340278 -.00006568  00000+0 -21121-3 0  2721\r\n"
                        "2 48386  53.1571 117.8503 0001240 105.0679 184.2086 15.31702978    16\r\n"
                        "STARLINK-3068           \r\n"));
    EXPECT_EQ(CountOf(tle, "\r\n1 48386C 21038AK  26272.36"), 1u);
    EXPECT_EQ(CountOf(tle, "\r\n"), 9u);
    EXPECT_THAT(ui.LogLines(), ElementsAre("Getting group Starlink (operator data)"));
}

TEST(ElementsQuery, AsksForCsvUnlessTheSettingSaysTle)
{
    const std::pair<const char*, const char*> cases[] = {
        {"csv", "csv"}, {"tle", "tle"}, {"TLE", "tle"}, {"", "csv"}, {"xml&GROUP=x", "csv"}};
    for (const auto& [setting, format] : cases)
        EXPECT_EQ(ElementsQueryUrl("h:1", "stations", setting),
                  std::string("https://h:1/NORAD/elements/gp.php?GROUP=stations&FORMAT=") + format)
            << setting;
}

} // namespace
} // namespace orvane::test
