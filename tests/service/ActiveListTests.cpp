/*
 * Exercises LoadActiveList against a local test server, a temporary folder and a settable clock,
 * and checks where the list comes from and what is left behind. A test places a cache of chosen
 * age and size, scripts the server's answer, runs the load, then compares the returned flag, the
 * index, the cache file and the joined UI events with expected text. A cache up to eight hours old
 * is used without a request, and an older one leads to a download that replaces it only when the
 * answer is large enough and a readable list. Otherwise the old cache normally stays in use, but a
 * failed request escapes as HttpError with nothing indexed. Later tests cover the state shared
 * with group downloads through the service guard, the CSV form and a cache that cannot be written.
 */
#include "RetrievalFixture.h"

#include "service/ActiveList.h"
#include "service/GroupDownload.h"
#include "service/ServiceAddresses.h"
#include "support/RealTestData.h"
#include "support/SyntheticElementSets.h"
#include "support/TleAsOmmCsv.h"
#include "utils/DateTime.h"
#include "utils/FileEntries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace orvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string ActiveTarget = "/NORAD/elements/gp.php?GROUP=active&FORMAT=tle";
const std::string CsvActiveTarget = "/NORAD/elements/gp.php?GROUP=active&FORMAT=csv";
// TDateTime values count days here, so a second is 1/86,400 and an age of 1.0 is a whole day.
constexpr TDateTime OneSecond = 1.0 / 86'400;

// 29 June 2024 14:05:09.250 UTC.
const TDateTime CacheTime = EncodeDateTime({.year = 2024,
                                            .month = 6,
                                            .day = 29,
                                            .hour = 14,
                                            .minute = 5,
                                            .second = 9,
                                            .millisecond = 250});

// The two events that end a load which did not throw, with the count in both. Unlike the other
// expected fragments this one has no closing bar, so it must come last in a concatenation.
std::string HintAndCount(std::size_t entries)
{
    return "hint: Active List has " + std::to_string(entries) + " entries|log: ... " +
           std::to_string(entries) + " entries";
}

// Holds the cache helpers and the expected event texts. Tests build an expectation by adding
// fragments in the order the events occur, so a missing, additional or reordered message fails the
// comparison.
class ActiveListTest : public RetrievalFixture {
protected:
    std::string Cache() const { return dir.File(ActiveListCacheName); }

    // Writes the cache file and sets the clock so that it is `age` days old.
    void WriteCache(const std::string& text, TDateTime age)
    {
        WriteBytes(Cache(), text);
        SetFileTimeUTC(Cache(), CacheTime);
        // The age is added to the time read back from the file, not to CacheTime. If the file
        // system stores the time more coarsely, the difference is still exactly the age, which the
        // eight-hour boundary case depends on.
        now = FileTimeUTC(Cache()) + age;
    }

    void WriteFreshCache(const std::string& text) { WriteCache(text, 0); }

    // Puts a bar between events and none at the end, which is why the fragments before
    // HintAndCount carry their own.
    std::string Events() const
    {
        std::string joined;
        for (const std::string& event : ui.events)
            joined += (joined.empty() ? "" : "|") + event;
        return joined;
    }

    // The time in the text is CacheTime cut to the minute: 14:05:09.250 shows as 14:05. It
    // therefore fits only a cache dated by WriteCache.
    std::string Reused() const
    {
        return "status!: Reusing Active List from previous download|"
               "log: List from Jun-29 14:05 re-used|";
    }

    // Names the test server's address, so it does not fit a test that points ctx.elementsHost
    // elsewhere.
    std::string Downloading() const
    {
        return "status!: Getting Active List from " + server.HostPort() + "|";
    }

    std::string Downloaded() const
    {
        return Downloading() + "log: Active List downloaded|status!: Active List downloaded|";
    }

    // A downloaded answer that is no list (for reason), after which the cache of cachedSets
    // stays in use.
    std::string DownloadedBadListKeepingCache(std::size_t cachedSets,
                                              const std::string& reason) const
    {
        // The same failure text is expected twice, first in an error box and then in the log
        // behind three asterisks.
        const std::string failure =
            "Active List FAILED: the answer is no element-set list (" + reason + ")";
        return Downloading() + "box: Error: " + failure + "|log: *** " + failure + "|" +
               Unstored() + HintAndCount(cachedSets);
    }

    // Expected whenever a large enough answer arrived but was not stored, be it because it is no
    // list or because the cache file could not be written.
    static std::string Unstored()
    {
        return "log: Active List: the service counts the answer as delivered all the same and "
               "sends it again after its next update, within two hours|";
    }

    // Expected when the cached text itself has a wrong line count. A bad download is reported with
    // its reason instead, see DownloadedBadListKeepingCache.
    static std::string BadList()
    {
        return "box: Error: Wrong number of entries in Active List from CelesTrak|"
               "log: *** Bad active list|";
    }
};

// An age in days with the expected decision. A negative age puts the clock before the file's time.
struct AgeCase {
    const char* name;
    TDateTime age;
    bool fresh;
};

void PrintTo(const AgeCase& c, std::ostream* out)
{
    *out << c.name;
}

class CacheAgeTest : public ActiveListTest, public ::testing::WithParamInterface<AgeCase> {};

TEST_P(CacheAgeTest, ReusesTheCacheUpToEightHoursOldAndDownloadsItAfterwards)
{
    // The two lists differ in size so that the number of indexed sets tells which one was used.
    // Both lie just above the limit for their source, 300,000 bytes for a cache and 1,000,000 for
    // a download, so the load gives true either way.
    const std::string cached = SyntheticActiveList(300'001);
    const std::string served = SyntheticActiveList(1'000'001);
    server.Serve(ActiveTarget, served);
    WriteCache(cached, GetParam().age);

    EXPECT_TRUE(LoadActiveList(ctx, service));

    if (GetParam().fresh) {
        const std::size_t sets = SyntheticActiveListSets(300'001);
        EXPECT_EQ(server.RequestCount(), 0);
        EXPECT_EQ(Events(), Reused() + HintAndCount(sets));
        EXPECT_EQ(ReadBytes(Cache()), cached);
        EXPECT_EQ(index.Count(), sets);
    } else {
        const std::size_t sets = SyntheticActiveListSets(1'000'001);
        EXPECT_EQ(server.RequestCount(ActiveTarget), 1);
        EXPECT_EQ(Events(), Downloaded() + HintAndCount(sets));
        EXPECT_EQ(ReadBytes(Cache()), served);
        EXPECT_EQ(index.Count(), sets);
    }
}

// The limit is inclusive: exactly a third of a day is still fresh, and one second more is not. A
// file dated a day ahead of the clock has the age -1.0 and counts as fresh too.
INSTANTIATE_TEST_SUITE_P(Ages, CacheAgeTest,
                         ::testing::Values(AgeCase{"ExactlyEightHours", OneThirdOfADay, true},
                                           AgeCase{"DatedInTheFuture", -1.0, true},
                                           AgeCase{"EightHoursAndOneSecond",
                                                   OneThirdOfADay + OneSecond, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class DownloadSizeTest : public ActiveListTest,
                         public ::testing::WithParamInterface<std::size_t> {};

// With no cache to fall back on, a body of 1,000,000 bytes is dropped and the load ends with false
// and no entries, whereas one more byte gets it saved and indexed. The drop itself adds no failure
// event, so only the missing "downloaded" messages show it.
TEST_P(DownloadSizeTest, SavesOnlyABodyLargerThanOneMillionBytes)
{
    const std::size_t bytes = GetParam();
    const bool saved = bytes > 1'000'000;
    const std::string served = SyntheticActiveList(bytes);
    server.Serve(ActiveTarget, served);

    EXPECT_EQ(LoadActiveList(ctx, service), saved);

    if (saved) {
        EXPECT_EQ(ReadBytes(Cache()), served);
        EXPECT_EQ(Events(), Downloaded() + HintAndCount(SyntheticActiveListSets(bytes)));
    } else {
        EXPECT_FALSE(FileExists(Cache()));
        EXPECT_EQ(Events(), Downloading() + HintAndCount(0));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DownloadSizeTest, ::testing::Values(1'000'000, 1'000'001));

// The load gives false although the old cache is indexed, because the flag depends on the size of
// the list in use and a single set is far below 300,000 bytes. The one entry in the count proves
// that the cache was read.
TEST_F(ActiveListTest, TooSmallADownloadLeavesTheStaleCacheInUse)
{
    const std::string cached = SyntheticElementSet("25544", "ISS (ZARYA)");
    WriteCache(cached, 2.0);
    server.Serve(ActiveTarget, SyntheticActiveList(1'000'000));

    EXPECT_FALSE(LoadActiveList(ctx, service));

    EXPECT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(ReadBytes(Cache()), cached);
    EXPECT_EQ(Events(), Downloading() + HintAndCount(1));
}

class CacheSizeTest : public ActiveListTest, public ::testing::WithParamInterface<std::size_t> {};

// A small list is still indexed in full. The size limit decides the returned flag only, and
// exactly 300,000 bytes is not enough.
TEST_P(CacheSizeTest, TheListCountsAsObtainedWhenLargerThan300000Bytes)
{
    WriteFreshCache(SyntheticActiveList(GetParam()));

    EXPECT_EQ(LoadActiveList(ctx, service), GetParam() > 300'000);
    EXPECT_EQ(index.Count(), SyntheticActiveListSets(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CacheSizeTest, ::testing::Values(300'000, 300'001));

TEST_F(ActiveListTest, AnEmptyCacheGivesNoEntries)
{
    WriteFreshCache("");

    EXPECT_FALSE(LoadActiveList(ctx, service));

    EXPECT_EQ(index.Count(), 0u);
    EXPECT_EQ(ui.statusHint, "Active List has 0 entries");
    EXPECT_EQ(Events(), Reused() + HintAndCount(0));
}

// The parameter is the size of the valid list before the surplus line is added.
class LineCountTest : public ActiveListTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LineCountTest, ALineCountThatIsNoMultipleOfThreeIndexesNothing)
{
    // The additional line is 19 bytes long, so the texts have about 1,019 and 300,020 bytes and
    // stay on either side of the 300,000 limit.
    const std::string text = SyntheticActiveList(GetParam()) + "ONE LINE TOO MANY\r\n";
    WriteFreshCache(text);

    // The flag follows the size even when nothing could be indexed: the larger text gives true
    // with zero entries. A caller cannot take true as proof of a filled index.
    EXPECT_EQ(LoadActiveList(ctx, service), text.size() > 300'000);

    EXPECT_EQ(index.Count(), 0u);
    EXPECT_EQ(Events(), Reused() + BadList() + HintAndCount(0));
}

INSTANTIATE_TEST_SUITE_P(Sizes, LineCountTest, ::testing::Values(1'000, 300'001));

// The set with the key ABCDE is left out without spoiling its neighbours, and the blanks before
// VANGUARD 1 are trimmed. The order of the entries is the reverse of the file's.
TEST_F(ActiveListTest, IndexesFromTheLastSetToTheFirstLeavingOutKeysThatAreNoNumber)
{
    WriteFreshCache(SyntheticElementSet("00005", "  VANGUARD 1") +
                    SyntheticElementSet("ABCDE", "NO NUMBER") +
                    SyntheticElementSet("25544", "ISS (ZARYA)"));

    // The returned flag is ignored because three sets are too small to count as an obtained list.
    LoadActiveList(ctx, service);

    EXPECT_THAT(
        Entries(),
        ElementsAre("25544=ISS (ZARYA)|" + SyntheticLine1("25544") + "|" + SyntheticLine2("25544"),
                    "00005=VANGUARD 1|" + SyntheticLine1("00005") + "|" + SyntheticLine2("00005")));
}

TEST_F(ActiveListTest, IndexesTheServicesOwnActiveList)
{
    const std::string real = ReadRealTestData("celestrak_active_2026-06_crlf.tle");
    // Stops here if the data file could not be read, since an empty cache would only give
    // misleading failures further down.
    ASSERT_FALSE(real.empty());
    WriteFreshCache(real);

    EXPECT_TRUE(LoadActiveList(ctx, service));

    EXPECT_EQ(index.Count(), 15699u);
    EXPECT_THAT(index.LookUp("25544"), StartsWith("ISS (ZARYA)|1 25544U "));
}

// What the element-set service's address does when the Active List is requested.
enum class Peer { TestServer, Refusing, Resetting };

// The answer matters only when the peer is the test server. Rows with another peer leave it empty,
// because the request then goes to a different address.
struct FailureCase {
    const char* name;
    Peer peer;
    TestAnswer answer; // the test server's answer
    const char* cause; // what the error's text holds besides the URL
    bool staleCache;   // a good cache from an earlier run, too old to be reused, lies there
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

TestAnswer Status(int status)
{
    TestAnswer answer;
    answer.status = status;
    // The body is a whole list above the download limit, so the status alone makes the request
    // fail.
    answer.body = SyntheticActiveList(1'000'001);
    // The redirect leads to a port of the local machine. The 301 row expects the error to name
    // status 301, which holds only if the client reports the redirect and does not follow it.
    if (status == 301)
        answer.headers.emplace_back("Location", "http://127.0.0.1:1/active.txt");
    return answer;
}

// A whole list whose transfer stops halfway with the connection closed. (A transfer that stalls
// is the HTTP client's own case.)
TestAnswer CutOff()
{
    TestAnswer answer;
    answer.body = SyntheticActiveList(1'000'001);
    answer.closeMidBody = true;
    return answer;
}

class FailedDownloadTest : public ActiveListTest,
                           public ::testing::WithParamInterface<FailureCase> {};

// A failed request differs from a bad answer: the exception leaves LoadActiveList before any list
// is indexed, so even a usable stale cache is not loaded in that call. The cache file keeps its
// bytes and its time.
TEST_P(FailedDownloadTest, AFailedRequestEscapesAndIndexesNothing)
{
    const FailureCase& c = GetParam();
    const std::string cached = SyntheticActiveList(300'001);
    if (c.staleCache)
        WriteCache(cached, 1.0);
    // Taken after WriteCache has set the file's time, so that the comparison at the end detects
    // any later touch of the file.
    const auto cacheTime = c.staleCache ? std::filesystem::last_write_time(Cache())
                                        : std::filesystem::file_time_type();
    server.Answer(ActiveTarget, c.answer);
    // Declared outside the branch that uses it, so that the server still exists while the request
    // runs.
    ResettingServer resetting;
    if (c.peer == Peer::Refusing)
        ctx.elementsHost = RefusingHostPort();
    if (c.peer == Peer::Resetting)
        ctx.elementsHost = resetting.HostPort();

    try {
        LoadActiveList(ctx, service);
        // Reached only if nothing was thrown. FAIL records the failure and returns from the test,
        // so the checks below are skipped.
        FAIL() << "no error";
    } catch (const HttpError& failure) {
        // The URL is built from the context after the host was replaced, so the error must name
        // the address that was really asked.
        EXPECT_THAT(failure.what(), HasSubstr(ActiveListUrl(ctx.elementsHost, ctx.elementsFormat)));
        EXPECT_THAT(failure.what(), HasSubstr(c.cause));
    }

    EXPECT_EQ(index.Count(), 0u);
    // The opening status is the only event: no hint, count or log line follows when the request
    // throws. The caller has to report the error.
    EXPECT_THAT(ui.events, ElementsAre("status!: Getting Active List from " + ctx.elementsHost));
    if (c.staleCache) {
        EXPECT_EQ(ReadBytes(Cache()), cached);
        EXPECT_EQ(std::filesystem::last_write_time(Cache()), cacheTime);
    } else {
        EXPECT_FALSE(FileExists(Cache()));
    }
}

// The 403 row carries a list as its body, not the "not updated" text, and therefore counts as a
// plain failure. NotUpdatedListTest covers a 403 with that text.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedDownloadTest,
    ::testing::Values(
        FailureCase{"ErrorStatus", Peer::TestServer, Status(500), "HTTP status 500", false},
        FailureCase{"ErrorStatusWithStaleCache", Peer::TestServer, Status(500), "HTTP status 500",
                    true},
        FailureCase{"Refused", Peer::Refusing, {}, "Couldn't connect to server", false},
        FailureCase{"MovedPermanently", Peer::TestServer, Status(301), "HTTP status 301", true},
        FailureCase{"Forbidden", Peer::TestServer, Status(403), "HTTP status 403", true},
        FailureCase{"NotFound", Peer::TestServer, Status(404), "HTTP status 404", true},
        FailureCase{"Reset", Peer::Resetting, {}, "Connection reset by peer", true},
        FailureCase{"Truncated", Peer::TestServer, CutOff(), "transfer closed with", true}),
    [](const auto& info) { return std::string(info.param.name); });

TestAnswer Answer(int status, std::string body)
{
    TestAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

// "Not updated", naming the address's last download of the Active List at time (UTC).
std::string NotUpdatedSince(const std::string& time)
{
    return "GP data has not updated since your last successful\r\ndownload of GROUP=active at " +
           time + " UTC.\r\nData is updated once every 2 hours.";
}

// The parameter tells whether the time named by the service is that of the download which filled
// the cache.
class NotUpdatedListTest : public ActiveListTest, public ::testing::WithParamInterface<bool> {};

// The cache stored from an answer the service sent at 14:02:11 is current when "not updated"
// names that download, and stale, though still used, when it names one a minute later.
TEST_P(NotUpdatedListTest, KeepsTheCacheInUseAndCurrentOnlyForOrvanesOwnDownload)
{
    const bool own = GetParam();
    const std::string cached = SyntheticActiveList(1'000'001);
    const std::size_t sets = SyntheticActiveListSets(1'000'001);
    TestAnswer answer = Answer(200, cached);
    // The Date header gives the first download its time. The second run compares it with the time
    // in the "not updated" text: 14:02:11 matches, 14:03:00 is later.
    answer.headers = {{"Date", "Wed, 16 Dec 2026 14:02:11 GMT"}};
    server.Answer(ActiveTarget, answer);
    ASSERT_TRUE(LoadActiveList(ctx, service));
    // Dates the stored cache back and sets the clock a day past it. Without this the second run
    // would reuse the fresh cache and never ask the service.
    SetFileTimeUTC(Cache(), CacheTime);
    now = CacheTime + 1.0;
    server.Answer(ActiveTarget, Answer(403, NotUpdatedSince(own ? "2026-12-16 14:02:11"
                                                                : "2026-12-16 14:03:00")));
    ui.events.clear();
    // A new guard, index and context stand in for a second run of the program. Only the folder,
    // the server and the UI are carried over, so what is known of the first download must come
    // from the folder.
    ServiceGuard secondRun;
    CatalogueIndex secondIndex;
    RunContext second{ui,         secondIndex, http, server.HostPort(), "", [this] { return now; },
                      dir.Path(), "",          "tle"};

    EXPECT_TRUE(LoadActiveList(second, secondRun));

    EXPECT_EQ(Events(), Downloading() +
                            (own ? "log: Active List is up to date (the service has nothing newer)|"
                                 : "log: *** Active List is older than the service's last answer "
                                   "to this address (14:03 UTC); the service sends it again after "
                                   "its next update, within two hours|") +
                            HintAndCount(sets));
    // Only the older cache counts as a failure in the UI, although both cases load all sets and
    // give true.
    EXPECT_EQ(ui.failures, own ? 0 : 1);
    EXPECT_EQ(secondIndex.Count(), sets);
    EXPECT_EQ(ReadBytes(Cache()), cached);
    // For its own download the cache is dated to the present, which makes it fresh for another
    // eight hours. Otherwise the old time stays, so that the next run asks again. The tolerance is
    // one millisecond, expressed in days.
    EXPECT_NEAR(FileTimeUTC(Cache()), own ? now : CacheTime, 0.001 / 86'400);
}

INSTANTIATE_TEST_SUITE_P(Downloads, NotUpdatedListTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Own" : "Later"; });

TEST_F(ActiveListTest, NotUpdatedWithoutACacheIsAFailure)
{
    server.Answer(ActiveTarget, Answer(403, NotUpdatedSince("2026-10-10 13:58:55")));

    EXPECT_FALSE(LoadActiveList(ctx, service));

    EXPECT_EQ(Events(), Downloading() +
                            "log: *** Active List FAILED: the service has nothing newer, and "
                            "there is no earlier copy|" +
                            HintAndCount(0));
    // A "not updated" answer has status 403 but is no refusal, so further requests in the same run
    // stay allowed.
    EXPECT_TRUE(service.MayAsk());
}

// The guard is shared by both calls. The 429 that made the first one throw keeps the second from
// sending anything, so the server sees one request in all.
TEST_F(ActiveListTest, ARefusedListStopsTheRunsGroupRequests)
{
    server.Answer(ActiveTarget, Answer(429, "Too many requests"));
    server.Serve("/NORAD/elements/gp.php?GROUP=stations&FORMAT=tle", std::string(1000, 'x'));

    EXPECT_THROW(LoadActiveList(ctx, service), HttpError);
    EXPECT_FALSE(GetGroup(ctx, service, "Stations", dir.Path()));

    EXPECT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(ui.LogLines().back(), "*** Group stations not asked: " + server.HostPort() +
                                        " refused the last request (HTTP 429)");
}

// The reverse order: a group request that got status 500 blocks the list request. No "Getting"
// status appears, and the day-old cache is used despite its age because its 300,001 bytes still
// count as a list.
TEST_F(ActiveListTest, AfterARefusalTheListIsNotAskedAndTheStaleCacheIsUsed)
{
    const std::string cached = SyntheticActiveList(300'001);
    WriteCache(cached, 1.0);
    server.Answer("/NORAD/elements/gp.php?GROUP=stations&FORMAT=tle", Answer(500, "Oops"));
    server.Serve(ActiveTarget, SyntheticActiveList(1'000'001));
    GetGroup(ctx, service, "Stations", dir.Path());
    ui.events.clear();

    EXPECT_TRUE(LoadActiveList(ctx, service));

    EXPECT_EQ(Events(), "log: *** Active List not asked: " + server.HostPort() +
                            " refused the last request (HTTP 500)|" +
                            HintAndCount(SyntheticActiveListSets(300'001)));
    EXPECT_EQ(server.RequestCount(ActiveTarget), 0);
}

TEST_F(ActiveListTest, ADownloadThatCannotBeCachedIsLoggedAndUsed)
{
    const std::string served = SyntheticActiveList(1'000'001);
    server.Serve(ActiveTarget, served);
    // The folder does not exist, so writing the cache file fails. The list must then be indexed
    // from the downloaded text, as nothing can be read back from disk.
    ctx.currentDir = dir.File("missing");

    EXPECT_TRUE(LoadActiveList(ctx, service));

    EXPECT_EQ(Events(), Downloading() + "log: *** Cannot write " + dir.File("missing") + "/" +
                            ActiveListCacheName + ": No such file or directory|" + Unstored() +
                            "log: Active List downloaded|status!: Active List downloaded|" +
                            HintAndCount(SyntheticActiveListSets(1'000'001)));
    EXPECT_EQ(index.Count(), SyntheticActiveListSets(1'000'001));
}

TEST_F(ActiveListTest, ALargeAnswerThatIsNoListLeavesTheGoodCacheInUse)
{
    const std::string cached = SyntheticActiveList(300'001);
    WriteCache(cached, 1.0);
    // Three lines at a time and one more, so that they make no whole element sets.
    std::string garbage = "<html>\r\n";
    // The size goes well past 1,000,000 bytes so that the content check, not the size limit, has
    // to reject the page.
    while (garbage.size() < 1'400'000)
        garbage += "<p>Down for maintenance.</p>\r\n<p>Come back later.</p>\r\n<hr>\r\n";
    server.Serve(ActiveTarget, garbage);

    EXPECT_TRUE(LoadActiveList(ctx, service));

    EXPECT_EQ(ReadBytes(Cache()), cached);
    EXPECT_EQ(Events(),
              DownloadedBadListKeepingCache(SyntheticActiveListSets(300'001), "line 1 is HTML"));
}

// The real Active List in the CSV form, CR LF, as the service answers it: over 1,000,000 bytes.
const std::string& RealCsvActiveList()
{
    // Built once and kept for the whole test program, because converting the full list for each
    // parameterised case would be wasteful.
    static const std::string csv = OmmCsvOfElementSets(
        ElementSetsOfTleText(ReadRealTestData("celestrak_active_2026-06_crlf.tle"), true));
    return csv;
}

class CsvListTest : public ActiveListTest, public ::testing::WithParamInterface<bool> {};

// Downloaded (true) or from the cache (false), a CSV list is kept byte for byte and hands out
// the service's own TLE lines.
TEST_P(CsvListTest, IsCachedAsItCameAndIndexedByNumber)
{
    const std::string& csv = RealCsvActiveList();
    ASSERT_GT(csv.size(), 1'000'000u);
    ctx.elementsFormat = "csv";
    if (GetParam())
        server.Serve(CsvActiveTarget, csv);
    else
        WriteFreshCache(csv);

    EXPECT_TRUE(LoadActiveList(ctx, service));

    // The CSV text lies under the same cache file name as a TLE list would.
    EXPECT_EQ(ReadBytes(Cache()), csv);
    EXPECT_EQ(index.Count(), 15699u);
    const auto sets =
        ElementSetsOfTleText(ReadRealTestData("celestrak_active_2026-06_crlf.tle"), true);
    const auto iss = std::find_if(sets.begin(), sets.end(), [](const ElementSet& set) {
        return set.line1.starts_with("1 25544");
    });
    ASSERT_NE(iss, sets.end());
    EXPECT_EQ(index.Find(25544), (ElementSet{"ISS (ZARYA)", iss->line1, iss->line2}));
}

INSTANTIATE_TEST_SUITE_P(Sources, CsvListTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Download" : "Cache"; });

// Each row damages one place in an otherwise valid CSV list.
struct BadCsvCase {
    const char* what;
    std::string from; // the first ISS row's text that is replaced
    std::string to;
};

void PrintTo(const BadCsvCase& c, std::ostream* out)
{
    *out << c.what;
}

class BadCsvListTest : public ActiveListTest, public ::testing::WithParamInterface<BadCsvCase> {};

// One bad row makes the whole answer a bad list, as a TLE answer with a line too many is.
TEST_P(BadCsvListTest, LeavesTheGoodCacheInUse)
{
    const std::string cached = SyntheticActiveList(300'001);
    WriteCache(cached, 1.0);
    std::string csv = RealCsvActiveList();
    // The search starts at the ISS row, so that short patterns such as ",20" cannot match in an
    // earlier row. The first ",20" after the name is the start of the epoch.
    const std::size_t at = csv.find(GetParam().from, csv.find("ISS (ZARYA)"));
    // If the pattern were missing, the list would stay valid and the test would check nothing.
    ASSERT_NE(at, std::string::npos);
    csv.replace(at, GetParam().from.size(), GetParam().to);
    ctx.elementsFormat = "csv";
    server.Serve(CsvActiveTarget, csv);

    EXPECT_TRUE(LoadActiveList(ctx, service));

    EXPECT_EQ(ReadBytes(Cache()), cached);
    EXPECT_EQ(Events(), DownloadedBadListKeepingCache(SyntheticActiveListSets(300'001),
                                                      "the header or a row cannot be indexed"));
}

// Dropping the comma after the name joins two fields, so the row is one short. Turning the blank
// in the name into a comma makes one too many. The other rows keep the field count and spoil a
// value.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadCsvListTest,
    ::testing::Values(BadCsvCase{"FieldMissing", "ISS (ZARYA),", "ISS (ZARYA)"},
                      BadCsvCase{"FieldTooMany", "ISS (ZARYA),", "ISS,(ZARYA),"},
                      BadCsvCase{"NumberUnreadable", ",25544,", ",2554X,"},
                      BadCsvCase{"EpochUnreadable", ",20", ",XX"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ActiveListTest, WithoutAFolderTheCacheLiesInTheProcesssCurrentDirectory)
{
    const std::string served = SyntheticActiveList(1'000'001);
    server.Serve(ActiveTarget, served);
    const std::filesystem::path previous = std::filesystem::current_path();
    // An empty folder in the context makes the cache path relative, so the process is moved into
    // the test folder for the load. The directory is shared by the whole process and is put back
    // before the checks.
    std::filesystem::current_path(dir.Path());
    ctx.currentDir.clear();

    const bool obtained = LoadActiveList(ctx, service);
    std::filesystem::current_path(previous);

    EXPECT_TRUE(obtained);
    EXPECT_EQ(ReadBytes(Cache()), served);
}

} // namespace
} // namespace orvane::test
