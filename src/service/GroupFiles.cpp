#include "service/GroupFiles.h"

#include "service/BodyLimit.h"
#include "service/StoredAnswers.h"

#include "elements/GroupTle.h"
#include "platform/Files.h"
#include "platform/IoError.h"
#include "utils/DateTime.h"
#include "utils/FileEntries.h"
#include "utils/Paths.h"

namespace orvane {

namespace {

void LogSixDigitLeftOut(RunContext& ctx, const std::string& subject, const GroupTle& group,
                        const std::string& csvPath)
{
    if (group.sixDigitLeftOut == 0)
        return;
    const std::size_t count = group.sixDigitLeftOut;
    ctx.ui.AddToLog(subject + ": " + std::to_string(count) +
                    (count == 1 ? " satellite numbered 100000 or more is"
                                : " satellites numbered 100000 or more are") +
                    " in " + ExtractFileName(csvPath) + " only");
}

} // namespace

std::string CsvBeside(const std::string& path)
{
    return path.substr(0, path.size() - ExtractFileName(path).size()) + ExtractBaseName(path) +
           ".csv";
}

bool WriteGroupFiles(RunContext& ctx, const std::string& subject, const std::string& path,
                     const std::string& csv, const std::string& dateHeader,
                     std::chrono::steady_clock::duration requestTook)
{
    const auto group = GroupTleOfCsv(csv, ctx.alpha5Groups);
    if (!group) {
        ctx.ui.LogFailure(subject + " FAILED: the answer lacks columns an element set needs");
        return false;
    }
    if (const auto worse = WorseThanKeeping(*group)) {
        ctx.ui.LogFailure(subject + " FAILED: " + *worse);
        return false;
    }
    const std::string csvPath = CsvBeside(path);
    // The CSV file first: should the run end before <group>.tle is replaced, the old one, whose
    // age decides, has the group asked again on the next run.
    platform::FileReplacementBatch batch;
    batch.Add(csvPath, csv);
    batch.Add(path, group->text);
    CommitWithAnswerTime(ctx, batch, path, dateHeader, requestTook);
    if (group->unreadableRows > 0)
        ctx.ui.LogFailure(subject + ": " + UnreadableRowsText(*group));
    LogSixDigitLeftOut(ctx, subject, *group, csvPath);
    return true;
}

void ApplyAlpha5Choice(RunContext& ctx, const std::string& subject, const std::string& path)
{
    const std::string csvPath = CsvBeside(path);
    if (!IsFile(path) || !IsFile(csvPath))
        return;
    try {
        // No download writes more than the client takes; a larger file was put there by someone
        // else, and reading it whole could take more memory than the computer has.
        const std::string csv = platform::ReadFileHead(csvPath, LargestBodyBytes + 1);
        if (csv.size() > LargestBodyBytes) {
            ctx.ui.LogFailure(subject + ": not written anew from " + ExtractFileName(csvPath) +
                              ": it is larger than any answer (" +
                              std::to_string(LargestBodyBytes / (1024 * 1024)) + " MB)");
            return;
        }
        const auto chosen = GroupTleOfCsv(csv, ctx.alpha5Groups);
        if (!chosen)
            return;
        const std::string current = platform::ReadWholeFile(path);
        if (current == chosen->text || current != GroupTleOfCsv(csv, !ctx.alpha5Groups)->text)
            return;
        // The download would not have been written with this choice either: an empty file
        // with the download's time would pass for a current one.
        if (const auto worse = WorseThanKeeping(*chosen)) {
            ctx.ui.LogFailure(subject + ": not written anew from " + ExtractFileName(csvPath) +
                              ": " + *worse);
            return;
        }
        const TDateTime downloaded = FileTimeUTC(path);
        platform::WriteFileAtomically(path, chosen->text);
        ctx.ui.AddToLog(subject + ": written anew from " + ExtractFileName(csvPath) +
                        (ctx.alpha5Groups ? " with" : " without") + " Alpha-5 numbers");
        LogSixDigitLeftOut(ctx, subject, *chosen, csvPath);
        if (!platform::SetLastWriteTime(path, DecodeDateTime(downloaded)))
            ctx.ui.LogFailure("Cannot keep the last-write time of " + path);
    } catch (const IoError& error) {
        ctx.ui.LogFailure(subject + ": cannot be written anew from " + ExtractFileName(csvPath) +
                          ": " + error.Reason());
    }
}

} // namespace orvane
