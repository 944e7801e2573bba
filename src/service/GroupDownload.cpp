#include "service/GroupDownload.h"

#include "service/ActiveList.h"
#include "service/GroupFiles.h"
#include "service/HttpClient.h"
#include "service/StoredAnswers.h"
#include "elements/ElementAnswer.h"
#include "platform/Files.h"
#include "utils/Paths.h"

#include <chrono>
#include <cstdint>
#include <exception>

namespace orvane {

namespace {

constexpr std::int32_t GroupThresholdBytes = 300;

} // namespace

std::string GroupFilePath(const std::string& groupFolder, const GroupEntry& group)
{
    return IncludeTrailingPathDelimiter(groupFolder) + std::string(group.fileStem) + ".tle";
}

bool GetGroup(RunContext& ctx, ServiceGuard& service, const GroupEntry& group,
              const std::string& groupFolder)
{
    const std::string path = GroupFilePath(groupFolder, group);
    if (IsFreshDownload(path, ctx.now())) {
        ctx.ui.AddToLog("Group " + std::string(group.caption) + " is current (" +
                        ExtractFileName(path) + " is less than eight hours old)");
    } else {
        ctx.ui.AddToLog("Getting group " + std::string(group.caption));
        DownloadGroup(ctx, service, group, path);
    }
    // A download just written follows the choice already; a kept file may not.
    ApplyAlpha5Choice(ctx, "Group " + std::string(group.fileStem), path);
    return IsFileLargerThan(path, GroupThresholdBytes);
}

void DownloadGroup(RunContext& ctx, ServiceGuard& service, const GroupEntry& group,
                   const std::string& path)
{
    const std::string lowerCaseName(group.fileStem);
    const std::string subject = "Group " + lowerCaseName;
    if (!service.MayAsk()) {
        ctx.ui.LogFailure(subject + " not asked: " + service.Refusal());
        return;
    }
    bool fetched = false;
    try {
        const auto asked = std::chrono::steady_clock::now();
        const std::string body = ctx.http.Get(
            ElementsQueryUrl(ctx.elementsHost, group.kind, group.query, ctx.elementsFormat));
        const auto took = std::chrono::steady_clock::now() - asked;
        const std::string date = ctx.http.AnswerDate();
        if (body.size() <= static_cast<std::size_t>(GroupThresholdBytes))
            return;
        fetched = true;
        // A login or error page sent with success must not replace the group's files.
        const ElementAnswer answer = JudgeElementAnswer(body);
        if (!answer.IsList()) {
            ctx.ui.LogFailure(subject + " FAILED: the answer is no element-set list (" +
                              answer.problem + ")");
            NoteUnstoredAnswer(ctx, subject);
            return;
        }
        if (answer.csv) {
            if (!WriteGroupFiles(ctx, subject, path, body)) {
                NoteUnstoredAnswer(ctx, subject);
                return;
            }
        } else {
            platform::WriteFileAtomically(path, body);
        }
        NoteStoredAnswer(ctx, path, date, took);
    } catch (const HttpError& error) {
        switch (service.Judge(error, ctx.elementsHost)) {
        case FailedRequest::NotUpdated:
            TakeNotUpdated(ctx, path, subject, *NotUpdatedSince(error.Body()));
            break;
        case FailedRequest::NoSuchGroup:
            ctx.ui.LogFailure(subject + " FAILED: the service has no such group (HTTP 404); untick "
                                        "it or remove it from More groups");
            break;
        case FailedRequest::Refusal:
            ctx.ui.LogFailure(subject + " FAILED: " + service.Refusal());
            break;
        case FailedRequest::Other:
            ctx.ui.LogFailure(subject + " FAILED: " + error.what());
            break;
        }
    } catch (const std::exception& error) {
        // One group's failure must not keep the other groups, the favourites and the archive
        // from their turn; the group is simply tried again on the next run.
        ctx.ui.LogFailure(subject + " FAILED: " + error.what());
        if (fetched)
            NoteUnstoredAnswer(ctx, subject);
    }
}

} // namespace orvane
