#include "utils/Paths.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Paths written with "/" and turned into the platform's form.
std::string P(std::string path)
{
    for (char& ch : path)
        if (ch == '/')
            ch = platform::PathDelimiter();
    return path;
}

TEST(Paths, SplitAFileNameFromItsFolder)
{
    EXPECT_EQ(ExtractFileName(P("/data/tle/NOAA 19.txt")), "NOAA 19.txt");
    EXPECT_EQ(ExtractFilePath(P("/data/tle/NOAA 19.txt")), P("/data/tle/"));
    EXPECT_EQ(ExtractBaseName(P("/data/tle.d/NOAA 19.txt")), "NOAA 19");
    EXPECT_EQ(ExtractBaseName(P("/data/archive.tar.gz")), "archive.tar");
    EXPECT_EQ(ExtractBaseName(P("/data.d/Orvane")), "Orvane");
    EXPECT_EQ(ExtractFileName("plain"), "plain");
    EXPECT_EQ(ExtractFilePath("plain"), "");
}

TEST(Paths, JoinAddsOneDelimiterOnlyWhereNeeded)
{
    EXPECT_EQ(JoinPath(P("/data"), "f.tle"), P("/data/f.tle"));
    EXPECT_EQ(JoinPath(P("/data/"), "f.tle"), P("/data/f.tle"));
    EXPECT_EQ(JoinPath("", "f.tle"), "f.tle");
    EXPECT_EQ(IncludeTrailingPathDelimiter(P("/data")), P("/data/"));
    EXPECT_EQ(IncludeTrailingPathDelimiter(P("/data/")), P("/data/"));
}

TEST(Paths, CaseChangesTouchOnlyAsciiLetters)
{
    EXPECT_EQ(AsciiUpperCase("noaa-19 \xC3\xA9z"), "NOAA-19 \xC3\xA9Z");
    EXPECT_EQ(AsciiLowerCase("GLO-OPS \xC3\x89Z"), "glo-ops \xC3\x89z");
}

} // namespace
} // namespace orvane
