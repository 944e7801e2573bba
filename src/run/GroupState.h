#pragma once

#include "run/RunEvents.h"
#include "service/GroupTable.h"
#include "utils/DateTime.h"

#include <optional>
#include <string>

namespace orvane {

// How a group's file stands after a run, for the mark beside the group's caption.
enum class GroupFileState {
    None,    // no file, and the group was not fetched
    Current, // fetched within the last eight hours
    Older,   // older than eight hours
    Failed,  // a failure was logged for the group in the last run
};

struct GroupState {
    GroupFileState state = GroupFileState::None;
    std::string fileName;          // <stem>.tle
    std::optional<double> ageDays; // of the file; none when there is no file
    std::string lastLine;          // the last line the last run logged for the group, if any
};

// The state of the group's file in groupFolder at now, with what the last run reported of the
// group (nullptr when the run did not deal with it).
GroupState GroupStateOf(const std::string& groupFolder, const GroupEntry& group, TDateTime now,
                        const GroupOutcome* outcome);

} // namespace orvane
