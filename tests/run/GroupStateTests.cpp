// How a group's file stands after a run, as the mark beside its caption shows it.
#include "run/GroupState.h"

#include "support/TempDir.h"
#include "utils/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace orvane::test {
namespace {

// The ages of seven and nine hours lie on both sides of the limit between Current and Older. A
// failure outranks the file: nine hours old with a failed outcome gives Failed, not Older.
TEST(GroupStateTest, ComesFromTheFileItsAgeAndWhatTheRunReported)
{
    const TempDir groups;
    // The result is dereferenced at once, so "Stations" must stay a caption the program knows.
    const GroupEntry& stations = *FindGroupByCaption("Stations");
    const std::string file = groups.File("stations.tle");
    const GroupOutcome failed{"Stations", true, "*** Group stations FAILED: HTTP 503"};
    const GroupOutcome fetched{"Stations", false, "Getting group Stations"};
    const struct {
        const char* what;
        int hoursOld; // -1: no file
        const GroupOutcome* outcome;
        GroupFileState state;
    } cases[] = {
        {"no file, not asked", -1, nullptr, GroupFileState::None},
        {"no file, failed", -1, &failed, GroupFileState::Failed},
        {"fetched now", 0, &fetched, GroupFileState::Current},
        {"kept from seven hours ago", 7, nullptr, GroupFileState::Current},
        {"kept from nine hours ago", 9, nullptr, GroupFileState::Older},
        {"an old file and a failure", 9, &failed, GroupFileState::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts without the file of the row before; removing a missing file is no error.
        std::filesystem::remove(file);
        if (c.hoursOld >= 0) {
            WriteBytes(file, "sets");
            std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() -
                                                       std::chrono::hours(c.hoursOld));
        }
        // Taken after the file got its time, so that a file of age zero does not lie in the
        // future.
        const TDateTime now = NowUTC();

        const GroupState state = GroupStateOf(groups.Path(), stations, now, c.outcome);

        EXPECT_EQ(state.state, c.state);
        EXPECT_EQ(state.fileName, "stations.tle");
        EXPECT_EQ(state.ageDays.has_value(), c.hoursOld >= 0);
        // The age is in days: nine hours are 0.375, times 24 gives 9 again. The tolerance of 0.1
        // hours allows six minutes for the test itself.
        if (state.ageDays)
            EXPECT_NEAR(*state.ageDays * 24, c.hoursOld, 0.1);
        EXPECT_EQ(state.lastLine, c.outcome ? c.outcome->lastLine : "");
    }
}

} // namespace
} // namespace orvane::test
