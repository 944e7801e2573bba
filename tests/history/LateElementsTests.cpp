/*
 * Checks which favourites and historic files are reported as late or missing, and the exact
 * wording of each report. The present moment is passed in as a fixed UTC time, so the ages come
 * out the same on each run, and a RecordingUserInterface keeps the log lines for comparison. The
 * last test covers the reading of the threshold in days from text.
 */
#include "history/LateElements.h"
#include "HistoryLines.h"
#include "support/RealTestData.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"
#include "utils/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane {
namespace {

using test::RecordingUserInterface;

TDateTime Utc(int year, int month, int day, int hour, int minute = 0)
{
    return EncodeDateTime({year, month, day, hour, minute, 0, 0});
}

// The real Active List of 20 March 2026 holds the ISS of that day and CLUSTER II-FM8 (26464) of
// 18 February; TIANGONG 1 (37820) re-entered in 2018.
TEST(ReportMissingAndLateFavourites, NamesFavouritesTheActiveListLacksOrHoldsOnlyOldSetsOf)
{
    CatalogueIndex activeList;
    ASSERT_TRUE(activeList.LoadActiveList(test::ReadRealTestData("celestrak_active_2026-03.txt")));
    RecordingUserInterface ui;
    // 37820 is given twice and noted once, the blanks around 25544 do no harm, and "ISS", which is
    // no number, yields no note. The age of 26464 runs from 18 February 01:30 to 20 March 12:00,
    // 30 days and 10.5 hours, and is given in whole days, rounded down.
    const std::vector<FavouriteNote> notes = ReportMissingAndLateFavourites(
        activeList, {"37820", "26464", " 25544 ", "ISS", "37820"}, Utc(2026, 3, 20, 12), 14, ui);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].number, "26464");
    EXPECT_EQ(notes[1].number, "37820");
    // The notes returned and the lines logged must be the same texts in the same order.
    EXPECT_EQ(ui.LogLines(), (std::vector<std::string>{notes[0].text, notes[1].text}));
    EXPECT_EQ(
        ui.LogLines(),
        (std::vector<std::string>{
            "Favourite 26464: the newest element set is 30 days old (epoch 2026-02-18 01:30 UTC)",
            "Favourite 37820 is not in the Active List: re-entered or no longer tracked"}));
    EXPECT_EQ(ui.failures, 0);

    RecordingUserInterface longer;
    ReportMissingAndLateFavourites(activeList, {"26464"}, Utc(2026, 3, 20, 12), 31, longer);
    EXPECT_TRUE(longer.LogLines().empty()) << "within a threshold of 31 days";

    // The favourites step has said that the list is empty; every favourite missing says nothing.
    RecordingUserInterface empty;
    ReportMissingAndLateFavourites(CatalogueIndex(), {"25544"}, Utc(2026, 3, 20, 12), 14, empty);
    EXPECT_TRUE(empty.LogLines().empty());
}

TEST(ReportLateHistoricFiles, NamesFilesWhoseNewestSetIsOlderThanTheThreshold)
{
    test::TempDir dir;
    const auto steady = [](int) { return 15.5; };
    const auto inclination = [](int) { return 51.64; };
    // Newest sets of 2026-01-30 12:00 and 2026-01-10 12:00.
    test::WriteBytes(dir.File("25544.txt"), test::HistoryText("25544", 30, steady, inclination));
    test::WriteBytes(dir.File("T0001.txt"), test::HistoryText("T0001", 10, steady, inclination));
    test::WriteBytes(dir.File("notes.txt"), "no history\r\n");
    // The threshold must be exceeded, not just reached: 13 February 12:00 is exactly 14 days after
    // 30 January 12:00 and 25544.txt is not named, but one minute later it is, still as 14 days
    // old. On 24 January the other file is exactly 14 days old and the set of 30 January lies in
    // the future, so nothing is logged. The expected name is in lower case although the file was
    // written as T0001.txt.
    const struct {
        TDateTime now;
        std::vector<std::string> lines;
    } cases[] = {
        {Utc(2026, 2, 13, 12),
         {"t0001.txt: the newest element set is 34 days old (epoch 2026-01-10 12:00 UTC)"}},
        {Utc(2026, 2, 13, 12, 1),
         {"25544.txt: the newest element set is 14 days old (epoch 2026-01-30 12:00 UTC)",
          "t0001.txt: the newest element set is 34 days old (epoch 2026-01-10 12:00 UTC)"}},
        {Utc(2026, 1, 24, 12), {}},
    };
    for (const auto& c : cases) {
        RecordingUserInterface ui;
        ReportLateHistoricFiles(IncludeTrailingPathDelimiter(dir.Path()), c.now, 14, ui);
        auto lines = ui.LogLines();
        // Sorted so that the order in which the folder's files are visited does not matter.
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, c.lines) << c.now;
        EXPECT_EQ(ui.failures, 0);
    }
}

TEST(StaleAfterDays, TakesAWholeNumberOfDaysOnly)
{
    // Both ends of the accepted range, 1 and 36500, count as valid.
    EXPECT_EQ(StaleAfterDays("14"), 14);
    EXPECT_EQ(StaleAfterDays("1"), 1);
    EXPECT_EQ(StaleAfterDays("36500"), 36500);
    // Just outside the range on either side, then a sign, a fraction, a blank before or after, no
    // text, and words.
    for (const char* text : {"0", "36501", "-3", "14.5", " 14", "14 ", "", "two weeks"})
        EXPECT_FALSE(StaleAfterDays(text)) << text;
}

} // namespace
} // namespace orvane
