/*
 * Checks which sets ReadHistorySeries marks as steps, that is, as sudden changes of the orbit. A
 * real history with known reboosts shows that the marks fall on the right days, and generated
 * series of 40 sets show how a change is weighed against those before it. The generated text goes
 * through a file too, so both take the same path.
 */
#include "history/HistorySeries.h"
#include "HistoryLines.h"
#include "support/RealTestData.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace orvane {
namespace {

std::vector<std::string> MarkedEpochs(const HistorySeries& series)
{
    std::vector<std::string> epochs;
    // The first ten characters of the ISO text are the date, so two marks on one day give the same
    // entry twice.
    for (const OrbitSet& set : series.sets)
        if (set.step)
            epochs.push_back(IsoUtc(set.epoch).substr(0, 10));
    return epochs;
}

HistorySeries SeriesOf(const std::string& text)
{
    test::TempDir dir;
    test::WriteBytes(dir.File("h.txt"), text);
    auto series = ReadHistorySeries(dir.File("h.txt"));
    // An exception, because GoogleTest's ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    if (!series)
        throw std::runtime_error("no historic file");
    return *series;
}

// The ISS history holds its reboosts: the semi-major axis, sinking some 100 m a day, rises by
// 2 to 3.5 km within one set. The first, of 12 January 2025, follows a month of plain decay.
TEST(StepMarks, MarksTheReboostsOfARealHistoryAndNotTheQuietDecayBetween)
{
    const auto iss = ReadHistorySeries(test::RealTestDataPath("history_iss_25544_2024-12.txt"));
    ASSERT_TRUE(iss);
    const auto marked = MarkedEpochs(*iss);
    for (const char* reboost :
         {"2024-12-22", "2025-01-12", "2025-02-01", "2025-02-20", "2025-04-02", "2025-04-24"})
        EXPECT_NE(std::find(marked.begin(), marked.end(), reboost), marked.end()) << reboost;
    // ISO texts of the same form sort by time. A bare date sorts before the times of its day, so
    // the quiet span runs from the start of 13 January to the end of 31 January and leaves out the
    // reboosts on either side.
    for (const OrbitSet& set : iss->sets) {
        const std::string epoch = IsoUtc(set.epoch);
        EXPECT_FALSE(set.step && epoch > "2025-01-13" && epoch < "2025-02-01") << epoch;
    }
    // Only a few sets of a thousand.
    EXPECT_LT(marked.size(), 20u);

    const auto noaa = ReadHistorySeries(
        test::RealTestDataPath("derived_history_noaa20_43013_2026-06_from_git_snapshots.txt"));
    ASSERT_TRUE(noaa);
    EXPECT_TRUE(MarkedEpochs(*noaa).empty());
}

TEST(StepMarks, JudgesEachChangeAgainstTheRecentOnes)
{
    // A single jump marks one set: in the third case set 20 differs from set 19, and the later
    // ones repeat its value. In the noisy case the values spread over up to 0.02 rev/day, which
    // drowns the extra 0.004 at set 20. The jump at set 3 has just two changes before it, too few
    // to judge by.
    struct Case {
        const char* what;
        std::function<double(int)> meanMotion;
        double inclinationStep;
        std::vector<std::size_t> marked;
    } cases[] = {
        {"the same set repeated, then noise below the floor",
         [](int i) { return i < 15 ? 15.5 : 15.5 + (i % 2) * 2e-5; },
         0,
         {}},
        {"a steady decay, even a fast one", [](int i) { return 15.5 + i * 0.002; }, 0, {}},
        {"a jump in a quiet series", [](int i) { return i < 20 ? 15.5 : 15.45; }, 0, {20}},
        {"a jump among noisy changes of the same size is none",
         [](int i) { return 15.5 + 0.0002 * (i * i * 7919 % 101) + (i == 20 ? 0.004 : 0); },
         0,
         {}},
        {"a jump in the first sets, with too few changes before it",
         [](int i) { return i < 3 ? 15.5 : 15.45; },
         0,
         {}},
        {"the inclination alone changes", [](int) { return 15.5; }, 0.05, {25}},
    };
    for (const auto& c : cases) {
        // The inclination steps up from pair 25 on, by 0 in the cases that test the mean motion
        // alone.
        const std::string text = test::HistoryText("25544", 40, c.meanMotion, [&](int i) {
            return 51.64 + (i >= 25 ? c.inclinationStep : 0);
        });
        const HistorySeries series = SeriesOf(text);
        // With all 40 pairs read, a set's index is the i its values were made from, so the marks
        // can be compared with the table.
        ASSERT_EQ(series.sets.size(), 40u) << c.what;
        std::vector<std::size_t> marked;
        for (std::size_t i = 0; i < series.sets.size(); ++i)
            if (series.sets[i].step)
                marked.push_back(i);
        EXPECT_EQ(marked, c.marked) << c.what;
    }
}

} // namespace
} // namespace orvane
