#include "service/StoredAnswers.h"

#include "service/AnswerTimes.h"
#include "platform/Files.h"
#include "platform/IoError.h"
#include "utils/Paths.h"

namespace orvane {

void NoteStoredAnswer(RunContext& ctx, const std::string& path, const std::string& dateHeader)
{
    try {
        KeepAnswerTime(path, ParseHttpDate(dateHeader));
    } catch (const IoError& error) {
        ctx.ui.LogFailure("Cannot write " + JoinPath(ExtractFilePath(path), AnswerTimesName) +
                          ": " + error.Reason());
    }
}

void NoteUnstoredAnswer(RunContext& ctx, const std::string& subject)
{
    ctx.ui.AddToLog(subject + ": the service counts the answer as delivered all the same and sends "
                              "it again after its next update, within two hours");
}

void TakeNotUpdated(RunContext& ctx, const std::string& path, const std::string& subject,
                    ServiceTime since)
{
    const auto entry = platform::LookUpEntry(path);
    if (!entry || entry->isDirectory) {
        ctx.ui.LogFailure(subject +
                          " FAILED: the service has nothing newer, and there is no earlier copy");
        return;
    }
    const auto stored = KeptAnswerTime(path);
    if (!stored || since > *stored) {
        ctx.ui.LogFailure(subject + " is older than the service's last answer to this address (" +
                          HourAndMinute(since) +
                          " UTC); the service sends it again after its next update, within two "
                          "hours");
        return;
    }
    ctx.ui.AddToLog(subject + " is up to date (the service has nothing newer)");
    // Unmarked, the file would be asked for again by the next run, which the service counts.
    if (!platform::SetLastWriteTime(path, DecodeDateTime(ctx.now())))
        ctx.ui.LogFailure("Cannot mark " + path + " as downloaded now");
}

} // namespace orvane
