/*
 * Writes real and generated histories into a temporary folder, lists it with ListHistoricFiles and
 * compares the summaries: number, count of sets, and first and last epoch. One test stops the
 * listing through its callback; the other runs it to the end over a mixed folder that also holds
 * files the listing must leave out.
 */
#include "history/HistoryListing.h"
#include "history/OrbitSet.h"
#include "HistoryLines.h"
#include "support/RealTestData.h"
#include "support/TempDir.h"
#include "utils/Paths.h"

#include <gtest/gtest.h>

#include <map>

namespace orvane {
namespace {

using test::ReadRealTestData;

std::string EpochOr(const std::optional<TDateTime>& epoch)
{
    return epoch ? IsoUtc(*epoch) : "none";
}

// A listing stopped part-way gives the files summarised until then, without reading the rest.
TEST(ListHistoricFiles, AStoppedListingEndsBeforeItsNextFile)
{
    test::TempDir dir;
    for (const char* name : {"25544.txt", "25545.txt", "25546.txt"})
        test::WriteBytes(dir.File(name), ReadRealTestData("history_iss_25544_2024-12.txt"));
    // The callback answers false the first time and true the second, so one of the three files is
    // summarised in between. A count of 2 at the end shows that nothing is asked again once the
    // answer was to stop.
    int asked = 0;
    const auto files =
        ListHistoricFiles(IncludeTrailingPathDelimiter(dir.Path()), [&] { return ++asked > 1; });
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(asked, 2);
}

// A historic folder as a user has it: real histories in both line-break forms, one of an Alpha-5
// number, and files the historic step passes over.
TEST(ListHistoricFiles, SummarisesTheHistoricFilesOfAFolderAndLeavesOutTheRest)
{
    test::TempDir dir;
    const std::string iss = ReadRealTestData("history_iss_25544_2024-12.txt");
    test::WriteBytes(dir.File("25544.txt"), iss);
    test::WriteBytes(
        dir.File("43013.txt"),
        ReadRealTestData("derived_history_noaa20_43013_2026-06_from_git_snapshots.txt"));
    test::WriteBytes(dir.File("T0001.txt"),
                     test::HistoryText(
                         "T0001", 30, [](int) { return 15.2; }, [](int) { return 53.0; }));
    // One line short by a character: the size no longer divides by the pair's.
    std::string uneven = iss;
    // This takes out the check digit of a first line well inside the file, so the epochs at both
    // ends still read. The size is now 1186 pairs less one byte, which holds 1185 whole pairs: the
    // count expected below, marked as estimated.
    uneven.erase(70 * 142 + 68, 1);
    test::WriteBytes(dir.File("uneven.txt"), uneven);
    test::WriteBytes(dir.File("24876.txt"), ReadRealTestData("history_gps_24876_2018_crlf.txt"));
    test::WriteBytes(dir.File("stations.txt"),
                     ReadRealTestData("celestrak_stations_2026-05_crlf.tle"));
    test::WriteBytes(dir.File("notes.txt"), "nothing of a satellite\r\n");

    std::map<std::string, HistoryFileSummary> byNumber;
    // The key is the path without the folder and its delimiter, so the checks do not depend on the
    // order of the listing.
    for (auto& summary : ListHistoricFiles(IncludeTrailingPathDelimiter(dir.Path())))
        byNumber[summary.path.substr(dir.Path().size() + 1)] = summary;

    ASSERT_EQ(byNumber.size(), 5u) << "the GPS history's empty last line is no part of it";
    // The generated file can be worked out by hand: 30 pairs, one a day at day fraction .5 from
    // 2026 day 1, run from 1 January 12:00 to 30 January 12:00.
    struct Expected {
        const char* file;
        const char* number;
        std::size_t sets;
        bool estimated;
        const char* first;
        const char* last;
    } table[] = {
        {"25544.txt", "25544", 1186, false, "2024-12-10T06:02:16.002Z", "2025-07-23T19:45:44.448Z"},
        {"43013.txt", "43013", 19, false, "2026-06-08T02:52:51.960Z", "2026-06-13T19:54:24.175Z"},
        {"24876.txt", "24876", 755, false, "2018-01-01T00:06:04.249Z", "2018-12-31T11:07:33.489Z"},
        {"T0001.txt", "T0001", 30, false, "2026-01-01T12:00:00.000Z", "2026-01-30T12:00:00.000Z"},
        {"uneven.txt", "25544", 1185, true, "2024-12-10T06:02:16.002Z", "2025-07-23T19:45:44.448Z"},
    };
    for (const auto& expected : table) {
        // Asked first, because operator[] would add an empty summary for a missing name.
        ASSERT_TRUE(byNumber.contains(expected.file)) << expected.file;
        const HistoryFileSummary& summary = byNumber[expected.file];
        SCOPED_TRACE(expected.file);
        EXPECT_EQ(summary.catalogueNumber, expected.number);
        EXPECT_EQ(summary.sets, expected.sets);
        EXPECT_EQ(summary.setsEstimated, expected.estimated);
        EXPECT_EQ(EpochOr(summary.firstEpoch), expected.first);
        EXPECT_EQ(EpochOr(summary.lastEpoch), expected.last);
    }
}

} // namespace
} // namespace orvane
