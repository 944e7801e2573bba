#include "RetrievalFixture.h"

#include "service/ActiveList.h"
#include "service/AnswerTimes.h"
#include "support/RealTestData.h"
#include "support/SyntheticElementSets.h"
#include "support/TleAsOmmCsv.h"
#include "utils/FileEntries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace orvane::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// A body that networks answer with success instead of the list asked for, made from a whole list
// of the form asked for and at least as long, so that no size threshold drops it.
struct BadAnswerCase {
    const char* name;
    bool csv; // the form asked for
    std::function<std::string(const std::string& list)> make;
    std::string reason; // in the failure line
};

void PrintTo(const BadAnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

// The lines, and a last one as often as it takes to make up size bytes.
std::string Page(const std::string& head, const std::string& repeated, std::size_t size)
{
    std::string page = head;
    while (page.size() < size)
        page += repeated;
    return page;
}

// Where the line after the nth line end begins.
std::size_t AfterLines(const std::string& text, std::size_t lines)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines; ++i)
        at = text.find('\n', at) + 1;
    return at;
}

const BadAnswerCase BadAnswers[] = {
    // Lines of three at a time, as a hotel's login page may have them.
    {"LoginPage", true,
     [](const std::string& list) {
         return Page("<!DOCTYPE html>\r\n<html><head><title>Sign in</title></head>\r\n<body>\r\n",
                     "<p>Room number</p>\r\n<input name=\"room\">\r\n<hr>\r\n", list.size());
     },
     "line 1 is HTML"},
    {"ProxyErrorPage", false,
     [](const std::string& list) {
         return Page("Proxy Error\r\nThe proxy server received an invalid response.\r\n",
                     "Reason: Error reading from remote server\r\n", list.size());
     },
     "line 2 is no element line 1"},
    // The server ended the answer without a length after the rows that had arrived.
    {"CsvCutMidRow", true,
     [](const std::string& list) { return list.substr(0, list.rfind('\n', list.size() - 2) + 30); },
     "the last row has no line end: the answer was cut short"},
    {"TleWithANulAfterTheSecondSet", false,
     [](const std::string& list) {
         std::string body = list;
         return body.insert(AfterLines(list, 6), 1, '\0');
     },
     "a NUL at byte 337"},
    {"TleWithABadCheckDigit", false,
     [](const std::string& list) {
         std::string body = list;
         char& digit = body[AfterLines(list, 1) + 68];
         digit = digit == '9' ? '0' : static_cast<char>(digit + 1);
         return body;
     },
     "line 2 has a wrong check digit"},
    {"FiftyMegabytesOfGarbage", true,
     [](const std::string&) { return std::string(50'000'000, 'x'); },
     "line 1 is too long for a name"},
};

std::string Target(const std::string& group, bool csv)
{
    return "/NORAD/elements/gp.php?GROUP=" + group + (csv ? "&FORMAT=csv" : "&FORMAT=tle");
}

// Served without a length and dated, so that a stored answer would be recorded.
TestAnswer Unannounced(std::string body)
{
    TestAnswer answer;
    answer.body = std::move(body);
    answer.headers = {{"Date", "Wed, 16 Dec 2026 14:02:11 GMT"}};
    answer.withoutLength = true;
    return answer;
}

std::string NoList(const std::string& subject, const std::string& reason)
{
    return "*** " + subject + " FAILED: the answer is no element-set list (" + reason + ")";
}

std::string Delivered(const std::string& subject)
{
    return subject + ": the service counts the answer as delivered all the same and sends it "
                     "again after its next update, within two hours";
}

class BadGroupAnswerTest : public RetrievalFixtureWithParam<BadAnswerCase> {};

TEST_P(BadGroupAnswerTest, KeepsBothFilesWithTheirTimesAndRecordsNothing)
{
    const std::string tle = ReadRealTestData("celestrak_stations_2026-05_crlf.tle");
    const std::string csv = ReadRealTestData("celestrak_stations_2026-11-14_crlf.csv");
    WriteBytes(dir.File("stations.tle"), tle);
    WriteBytes(dir.File("stations.csv"), csv);
    const TDateTime earlier = FileTimeUTC(dir.File("stations.tle"));
    SetFileTimeUTC(dir.File("stations.csv"), earlier);
    now = earlier + 1.0;
    ctx.elementsFormat = GetParam().csv ? "csv" : "tle";
    server.Answer(Target("stations", GetParam().csv),
                  Unannounced(GetParam().make(GetParam().csv ? csv : tle)));

    EXPECT_TRUE(GetGroup(ctx, service, "Stations", dir.Path()));

    EXPECT_THAT(ui.LogLines(),
                ElementsAre("Getting group Stations", NoList("Group stations", GetParam().reason),
                            Delivered("Group stations")));
    EXPECT_EQ(ReadBytes(dir.File("stations.tle")), tle);
    EXPECT_EQ(ReadBytes(dir.File("stations.csv")), csv);
    EXPECT_EQ(FileTimeUTC(dir.File("stations.tle")), earlier);
    EXPECT_EQ(FileTimeUTC(dir.File("stations.csv")), earlier);
    EXPECT_FALSE(FileExists(dir.File(AnswerTimesName)));
}

INSTANTIATE_TEST_SUITE_P(Bodies, BadGroupAnswerTest, ::testing::ValuesIn(BadAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// The real Active List in both forms, each over 1,000,000 bytes.
const std::string& RealActiveList(bool csv)
{
    static const std::string tle = ReadRealTestData("celestrak_active_2026-06_crlf.tle");
    static const std::string csvList = OmmCsvOfElementSets(ElementSetsOfTleText(tle, true));
    return csv ? csvList : tle;
}

class BadActiveListAnswerTest : public RetrievalFixtureWithParam<BadAnswerCase> {};

TEST_P(BadActiveListAnswerTest, KeepsTheCacheWithItsTimeAndRecordsNothing)
{
    const std::string cache = dir.File(ActiveListCacheName);
    const std::string cached = SyntheticActiveList(300'001);
    WriteBytes(cache, cached);
    const TDateTime earlier = FileTimeUTC(cache);
    now = earlier + 1.0;
    ctx.elementsFormat = GetParam().csv ? "csv" : "tle";
    server.Answer(Target("active", GetParam().csv),
                  Unannounced(GetParam().make(RealActiveList(GetParam().csv))));

    EXPECT_TRUE(LoadActiveList(ctx, service));

    const std::string failure = NoList("Active List", GetParam().reason);
    const std::string count = std::to_string(SyntheticActiveListSets(300'001));
    EXPECT_THAT(ui.LogLines(),
                ElementsAre(failure, Delivered("Active List"), "... " + count + " entries"));
    EXPECT_THAT(ui.events, Contains("box: Error: " + failure.substr(4)));
    EXPECT_EQ(ReadBytes(cache), cached);
    EXPECT_EQ(FileTimeUTC(cache), earlier);
    EXPECT_FALSE(FileExists(dir.File(AnswerTimesName)));
}

INSTANTIATE_TEST_SUITE_P(Bodies, BadActiveListAnswerTest, ::testing::ValuesIn(BadAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvane::test
