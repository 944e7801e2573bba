#include "service/StoredAnswers.h"

#include "service/AnswerTimes.h"
#include "platform/Files.h"
#include "platform/IoError.h"
#include "utils/DateTime.h"
#include "utils/FileEntries.h"
#include "utils/Paths.h"

namespace orvane {

namespace {

void LogUnwrittenRecord(RunContext& ctx, const std::string& path, const IoError& error)
{
    ctx.ui.LogFailure("Cannot write " + JoinPath(ExtractFilePath(path), AnswerTimesName) + ": " +
                      error.Reason());
}

} // namespace

void NoteStoredAnswer(RunContext& ctx, const std::string& path, const std::string& dateHeader,
                      std::chrono::steady_clock::duration requestTook)
{
    platform::FileReplacementBatch nothingElse;
    CommitWithAnswerTime(ctx, nothingElse, path, dateHeader, requestTook);
}

void CommitWithAnswerTime(RunContext& ctx, platform::FileReplacementBatch& batch,
                          const std::string& path, const std::string& dateHeader,
                          std::chrono::steady_clock::duration requestTook)
{
    // The service may stamp a download when it ends rather than when it begins.
    std::optional<ServiceTime> lastSecond = ParseHttpDate(dateHeader);
    if (lastSecond)
        *lastSecond +=
            std::chrono::floor<std::chrono::seconds>(requestTook) + std::chrono::seconds(1);
    const std::size_t files = batch.FileCount();
    bool recordAdded = false;
    try {
        AddAnswerTime(batch, path, lastSecond);
        recordAdded = batch.FileCount() > files;
    } catch (const IoError& error) {
        LogUnwrittenRecord(ctx, path, error);
    }
    // A file not replaced keeps every file after it, the record last, as it was.
    const std::vector<std::optional<IoError>> results =
        batch.Commit(platform::FileReplacementBatch::AfterAFailure::Stop);
    for (std::size_t i = 0; i < files; ++i) {
        if (results[i])
            throw *results[i];
    }
    if (recordAdded && results[files])
        LogUnwrittenRecord(ctx, path, *results[files]);
}

void NoteUnstoredAnswer(RunContext& ctx, const std::string& subject)
{
    ctx.ui.AddToLog(subject + ": the service counts the answer as delivered all the same and sends "
                              "it again after its next update, within two hours");
}

void TakeNotUpdated(RunContext& ctx, const std::string& path, const std::string& subject,
                    ServiceTime since)
{
    if (!IsFile(path)) {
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
