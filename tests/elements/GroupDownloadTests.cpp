#include "RetrievalFixture.h"

#include "elements/GroupDownload.h"
#include "support/RealTestData.h"
#include "utils/DateTime.h"
#include "utils/Paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace orvane::test {
namespace {

using ::testing::ElementsAre;

const std::string GloOpsTarget = "/NORAD/elements/gp.php?GROUP=glo-ops&FORMAT=tle";
const std::string WeatherTarget = "/NORAD/elements/gp.php?GROUP=weather&FORMAT=tle";
constexpr TDateTime OneSecond = 1.0 / 86'400;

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

TEST_F(GroupDownloadTest, AFileOfExactlyEightHoursIsNotFetchedWithOrWithoutTrailingDelimiter)
{
    WriteEarlierFile("glo-ops", gloOps, OneThirdOfADay);
    server.Serve(GloOpsTarget, weather);

    EXPECT_TRUE(GetGroup(ctx, "GLO-ops", dir.Path()));
    EXPECT_TRUE(GetGroup(ctx, "GLO-ops", dir.Path() + "/"));

    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_THAT(ui.events, ElementsAre("log: Getting group GLO-ops", "log: Getting group GLO-ops"));
    EXPECT_EQ(ReadBytes(GroupFile("glo-ops")), gloOps);
}

TEST_F(GroupDownloadTest, AnOlderFileIsFetchedByTheLowerCaseNameAndSavedByteForByte)
{
    WriteEarlierFile("glo-ops", "old", OneThirdOfADay + OneSecond);
    server.Serve(GloOpsTarget, gloOps);

    EXPECT_TRUE(GetGroup(ctx, "GLO-ops", dir.Path()));

    EXPECT_EQ(server.RequestCount(GloOpsTarget), 1);
    EXPECT_EQ(ReadBytes(GroupFile("glo-ops")), gloOps);
    EXPECT_THAT(ui.events, ElementsAre("log: Getting group GLO-ops"));
}

class GroupBodySizeTest : public GroupDownloadTest,
                          public ::testing::WithParamInterface<std::size_t> {};

TEST_P(GroupBodySizeTest, SavesOnlyABodyLargerThan300Bytes)
{
    const std::string body = gloOps.substr(0, GetParam());
    server.Serve(GloOpsTarget, body);

    const bool saved = GetParam() > 300;
    EXPECT_EQ(GetGroup(ctx, "GLO-ops", dir.Path()), saved);

    EXPECT_EQ(FileExists(GroupFile("glo-ops")), saved);
    if (saved) {
        EXPECT_EQ(ReadBytes(GroupFile("glo-ops")), body);
    }
    EXPECT_THAT(ui.events, ElementsAre("log: Getting group GLO-ops"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, GroupBodySizeTest, ::testing::Values(300, 301));

struct GroupFailure {
    const char* name;
    std::function<void(HttpTestServer&, RunContext&)> arrange;
};

struct GroupFailureCase {
    GroupFailure failure;
    bool earlierFile;
};

void PrintTo(const GroupFailureCase& c, std::ostream* out)
{
    *out << c.failure.name << (c.earlierFile ? " with earlier file" : "");
}

class GroupFailureTest : public GroupDownloadTest,
                         public ::testing::WithParamInterface<GroupFailureCase> {};

TEST_P(GroupFailureTest, IsLoggedWithTheLowerCaseNameAndTheNextGroupStillRuns)
{
    const std::string earlier = ReadRealTestData("celestrak_glo-ops_2014-09_crlf.txt");
    if (GetParam().earlierFile)
        WriteEarlierFile("glo-ops", earlier, 1.0);
    const std::string serviceHost = ctx.elementsHost;
    GetParam().failure.arrange(server, ctx);
    server.Serve(WeatherTarget, weather);

    EXPECT_EQ(GetGroup(ctx, "GLO-ops", dir.Path()), GetParam().earlierFile);
    ctx.elementsHost = serviceHost;
    EXPECT_TRUE(GetGroup(ctx, "Weather", dir.Path()));

    EXPECT_THAT(ui.LogLines(), ElementsAre("Getting group GLO-ops", "*** Group glo-ops FAILED",
                                           "Getting group Weather"));
    if (GetParam().earlierFile) {
        EXPECT_EQ(ReadBytes(GroupFile("glo-ops")), earlier);
    } else {
        EXPECT_FALSE(FileExists(GroupFile("glo-ops")));
    }
    EXPECT_EQ(ReadBytes(GroupFile("weather")), weather);
    EXPECT_EQ(server.RequestCount("/moved"), 0);
}

TestAnswer ErrorStatus(int status)
{
    TestAnswer answer;
    answer.status = status;
    answer.body = std::string(1000, 'x');
    return answer;
}

const GroupFailure Failures[] = {
    {"ErrorStatus",
     [](HttpTestServer& server, RunContext&) { server.Answer(GloOpsTarget, ErrorStatus(500)); }},
    {"Refused", [](HttpTestServer&, RunContext& ctx) { ctx.elementsHost = RefusingHostPort(); }},
    {"ClosedMidBody",
     [](HttpTestServer& server, RunContext&) {
         TestAnswer answer;
         answer.body = std::string(5000, 'x');
         answer.closeMidBody = true;
         server.Answer(GloOpsTarget, answer);
     }},
    {"RedirectNotFollowed",
     [](HttpTestServer& server, RunContext&) {
         server.Redirect(GloOpsTarget, server.Url("/moved"));
         server.Serve("/moved", std::string(1000, 'x'));
     }},
};

std::vector<GroupFailureCase> FailureCases()
{
    std::vector<GroupFailureCase> cases;
    for (const GroupFailure& failure : Failures)
        for (bool earlierFile : {false, true})
            cases.push_back({failure, earlierFile});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Failures, GroupFailureTest, ::testing::ValuesIn(FailureCases()),
                         [](const auto& info) {
                             return std::string(info.param.failure.name) +
                                    (info.param.earlierFile ? "WithEarlierFile" : "");
                         });

TEST_F(GroupDownloadTest, AMissingGroupFolderFailsTheGroup)
{
    server.Serve(GloOpsTarget, gloOps);

    EXPECT_FALSE(GetGroup(ctx, "GLO-ops", dir.File("missing")));
    EXPECT_THAT(ui.LogLines(), ElementsAre("Getting group GLO-ops", "*** Group glo-ops FAILED"));
}

TEST_F(GroupDownloadTest, SeveralGroupsShareOneConnection)
{
    for (const char* group : GroupNames)
        server.Serve(std::string("/NORAD/elements/gp.php?GROUP=") + AsciiLowerCase(group) +
                         "&FORMAT=tle",
                     weather);

    for (const char* group : GroupNames)
        EXPECT_TRUE(GetGroup(ctx, group, dir.Path())) << group;

    EXPECT_EQ(server.RequestCount(), static_cast<int>(GroupNames.size()));
    EXPECT_EQ(server.ConnectionCount(), 1);
    EXPECT_EQ(ReadBytes(GroupFile("gps-ops")), weather);
}

} // namespace
} // namespace orvane::test
