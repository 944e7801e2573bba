// The line that ends a run, from what its steps reported.
#include "run/RunSummary.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(RunSummaryTest, SaysWhatEachStepDidAndWhatWasNotDone)
{
    RunCounts full;
    full.groups = 6;
    full.fetched = 2;
    full.current = 3;
    full.failed = 1;
    full.favouritesAsked = true;
    full.favourites = FavouritesSaved{true, 3, 4};
    // The line's 4 skipped is not stored here; it is the remainder, 206 - 6 - 196.
    full.historic = HistoricCounts{206, 6, 196};
    // The copy keeps favouritesAsked true, so the failed save reads "not saved", not "no
    // favourites".
    RunCounts unsaved = full;
    unsaved.favourites = FavouritesSaved{false, 0, 4};
    // One group with no outcome gives 1 not done; in full, 2 + 3 + 1 covers all 6, so that part is
    // absent.
    unsaved.groups = 1;
    unsaved.fetched = unsaved.current = unsaved.failed = 0;
    unsaved.historic.reset();

    const struct {
        // Brace initialisation keeps the RunCounts{} temporary alive as long as cases.
        const RunCounts& counts;
        const char* line;
    } cases[] = {
        {full, "Run done: 6 groups (2 fetched, 3 current, 1 failed), favourites 3 of 4, historic "
               "files 206 (6 updated, 196 up to date, 4 skipped)"},
        {unsaved, "Run done: 1 group (0 fetched, 0 current, 0 failed, 1 not done), favourites "
                  "not saved, historic files not done"},
        {RunCounts{}, "Run done: no groups, no favourites, historic files not done"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunSummaryText(c.counts), c.line);
}

} // namespace
} // namespace orvane::test
