#include "archive/AppendIfNewer.h"

#include "elements/ElementLineCheck.h"
#include "elements/ElementSet.h"
#include "elements/EpochInstant.h"
#include "utils/ErrorText.h"
#include "utils/Paths.h"

#include <chrono>
#include <string_view>

namespace orvane {

namespace {

// How far a set's epoch may lie ahead of the computer's clock: sets are published for epochs up
// to a day or so ahead, and a clock may be slightly wrong. A set much further ahead comes from a
// broken source or a misread century, and once in a file it would keep out every real set.
constexpr std::chrono::days LargestLead{3};

} // namespace

bool AppendIfNewer(const std::string& catalogueNumber, const std::string& line1,
                   const std::string& line2, const HistoricFile& file, const std::string& source,
                   HistoricUpdates& updates)
{
    if (!std::string_view(line1).starts_with("1 " + catalogueNumber) ||
        !std::string_view(line2).starts_with("2 " + catalogueNumber) || file.lines.size() < 2)
        return false;

    const std::string name = AsciiLowerCase(ExtractFileName(file.path));
    try {
        // A set that fails its check digits was damaged on its way; once in the archive no later
        // run could take it out again.
        if (!IsSoundElementLine(line1) || !IsSoundElementLine(line2)) {
            updates.LogFailure(name + ": the element set from " + source + " fails its checksum");
            return false;
        }
    } catch (...) {
        return false;
    }

    // From here on this source has answered for the file, whatever follows.
    try {
        const auto newEpoch = TleEpochInstant(EpochText(line1));
        const auto oldEpoch = TleEpochInstant(EpochText(file.lines[file.lines.size() - 2]));
        if (!newEpoch || !oldEpoch)
            return true;

        const std::string logLine = source + " update " + name;
        const auto latestSound = InstantOf(updates.Now()) + LargestLead;
        if (!(*oldEpoch < *newEpoch) && *oldEpoch > latestSound) {
            // Put there before this check, or by another program: the file is not up to date.
            updates.LogFailure(name + ": its newest element set is dated " + IsoUtcText(*oldEpoch) +
                               ", after the computer's clock");
        } else if (!(*oldEpoch < *newEpoch)) {
            updates.LogUpToDate(name);
        } else if (*newEpoch > latestSound) {
            updates.LogFailure(name + ": the element set from " + source + " is dated " +
                               IsoUtcText(*newEpoch) + ", after the computer's clock");
        } else if (file.appendable) {
            updates.Append(file, OwnFormText({line1, line2}), logLine);
        } else {
            updates.Rewrite(file, RewrittenWithPair(file, line1, line2), logLine);
        }
    } catch (...) {
        // Nothing that fails here may keep the step from the next file, nor go unsaid.
        try {
            updates.LogFailure("Cannot update " + name + ": " + CurrentErrorText());
        } catch (...) {
        }
    }
    return true;
}

} // namespace orvane
