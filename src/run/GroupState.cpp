/*
 * Combines the group's file on disk with the last run's outcome, if any, into the state shown for
 * that group.
 */
#include "run/GroupState.h"

#include "service/FreshDownload.h"
#include "service/GroupDownload.h"
#include "utils/FileEntries.h"
#include "utils/Paths.h"

namespace orvane {

GroupState GroupStateOf(const std::string& groupFolder, const GroupEntry& group, TDateTime now,
                        const GroupOutcome* outcome)
{
    const std::string path = GroupFilePath(groupFolder, group);
    GroupState shown;
    shown.fileName = ExtractFileName(path);
    if (IsFile(path))
        shown.ageDays = now - FileTimeUTC(path);
    if (outcome)
        shown.lastLine = outcome->lastLine;
    // A logged failure outranks the file's age. The next test asks whether an age was set, so age
    // 0.0 is not None.
    shown.state = outcome && outcome->failed   ? GroupFileState::Failed
                  : !shown.ageDays             ? GroupFileState::None
                  : IsFreshDownload(path, now) ? GroupFileState::Current
                                               : GroupFileState::Older;
    return shown;
}

} // namespace orvane
