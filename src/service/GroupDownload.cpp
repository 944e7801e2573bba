#include "service/GroupDownload.h"

#include "service/ElementDownload.h"
#include "service/FreshDownload.h"
#include "service/GroupFiles.h"
#include "service/HttpClient.h"
#include "service/ServiceAddresses.h"
#include "service/StoredAnswers.h"
#include "elements/ElementAnswer.h"
#include "platform/Files.h"
#include "utils/FileEntries.h"
#include "utils/Paths.h"

#include <cstdint>
#include <exception>
#include <system_error>

namespace orvane {

namespace {

constexpr std::int32_t GroupThresholdBytes = 300;

std::string GroupUrl(const RunContext& ctx, const GroupEntry& group)
{
    return ElementsQueryUrl(ctx.elementsHost, group.kind, group.query, ctx.elementsFormat);
}

std::string GroupSubject(const GroupEntry& group)
{
    return "Group " + std::string(group.fileStem);
}

void ReportFailure(RunContext& ctx, const ServiceGuard& service, const std::string& subject,
                   const FetchedAnswer& answer)
{
    try {
        std::rethrow_exception(answer.failure);
    } catch (const HttpError& error) {
        switch (answer.judged) {
        case FailedRequest::NoSuchGroup:
            ctx.ui.LogFailure(subject + " FAILED: the service has no such group (HTTP 404); untick "
                                        "it or remove it from More groups");
            break;
        case FailedRequest::Refusal:
            ctx.ui.LogFailure(subject + " FAILED: " + service.Refusal());
            break;
        case FailedRequest::NotUpdated: // taken for the file before a failure is told
        case FailedRequest::Other:
            ctx.ui.LogFailure(subject + " FAILED: " + error.what());
            break;
        }
    } catch (const std::exception& error) {
        ctx.ui.LogFailure(subject + " FAILED: " + error.what());
    }
}

// A TLE answer becomes the group's file as it came, a CSV answer its two files (every set of
// the answer is kept, several of one satellite included).
AnswerKeeping GroupKeeping(RunContext& ctx, const ServiceGuard& service, const GroupEntry& group,
                           const std::string& path)
{
    AnswerKeeping keeping;
    keeping.subject = GroupSubject(group);
    keeping.path = path;
    keeping.storeAbove = GroupThresholdBytes;
    keeping.judge = [](const std::string& body) { return JudgeElementAnswer(body); };
    keeping.reportFailure = [&ctx, &service,
                             subject = keeping.subject](const FetchedAnswer& answer) {
        ReportFailure(ctx, service, subject, answer);
    };
    keeping.write = [&ctx, subject = keeping.subject, path](const FetchedAnswer& answer,
                                                            const ElementAnswer& judged) {
        if (judged.csv)
            return WriteGroupFiles(ctx, subject, path, answer.body, answer.date, answer.took);
        platform::FileReplacementBatch batch;
        batch.Add(path, answer.body);
        CommitWithAnswerTime(ctx, batch, path, answer.date, answer.took);
        return true;
    };
    return keeping;
}

// Keeps the answer to the group's request by GroupKeeping; true when it was stored. Nothing is
// thrown: one group's failure must not keep the other groups, the favourites and the archive
// from their turn, and the group is simply tried again on the next run.
bool StoreGroupAnswer(RunContext& ctx, const ServiceGuard& service, const GroupEntry& group,
                      const std::string& path, const FetchedAnswer& answer)
{
    const AnswerKeeping keeping = GroupKeeping(ctx, service, group, path);
    try {
        return KeepAnswer(ctx, keeping, answer) == KeptAnswer::Stored;
    } catch (const std::exception& error) {
        ctx.ui.LogFailure(keeping.subject + " FAILED: " + error.what());
        if (!answer.failure && answer.body.size() > keeping.storeAbove)
            NoteUnstoredAnswer(ctx, keeping.subject);
    }
    return false;
}

// Requests the group in the form ctx asks for, unless the service refused a request earlier in
// the run, and keeps the answer (StoreGroupAnswer).
bool DownloadGroup(RunContext& ctx, ServiceGuard& service, const GroupEntry& group,
                   const std::string& path)
{
    if (!MayAskFor(ctx, service, GroupSubject(group)))
        return false;
    FetchedAnswer answer;
    try {
        answer = FetchAnswer(ctx.http, GroupUrl(ctx, group));
    } catch (...) {
        answer = FailedAnswer(std::current_exception());
    }
    JudgeFailure(service, ctx.elementsHost, answer);
    return StoreGroupAnswer(ctx, service, group, path, answer);
}

} // namespace

std::string GroupFilePath(const std::string& groupFolder, const GroupEntry& group)
{
    return IncludeTrailingPathDelimiter(groupFolder) + std::string(group.fileStem) + ".tle";
}

void GroupRequestAhead::Send(const GroupEntry& group, const std::string& path)
{
    path_ = path;
    std::string url;
    try {
        url = GroupUrl(ctx_, group);
    } catch (...) {
        // Told as the group's failure when its answer is taken.
        answer_ = std::async(std::launch::deferred, FailedAnswer, std::current_exception());
        return;
    }
    const auto request = [&http = ctx_.http, url = std::move(url)] {
        return FetchAnswer(http, url);
    };
    try {
        answer_ = std::async(std::launch::async, request);
    } catch (const std::system_error&) {
        answer_ = std::async(std::launch::deferred, request); // no thread: sent when taken
    }
}

FetchedAnswer GroupRequestAhead::Take(ServiceGuard& service)
{
    FetchedAnswer answer = answer_.get();
    JudgeFailure(service, ctx_.elementsHost, answer);
    return answer;
}

void GroupRequestAhead::WaitForAnswer() const
{
    if (answer_.valid())
        answer_.wait();
}

bool GetGroup(RunContext& ctx, ServiceGuard& service, const GroupEntry& group,
              const std::string& groupFolder, GroupRequestAhead* ahead,
              const std::function<void()>& sendNext)
{
    const std::string path = GroupFilePath(groupFolder, group);
    const std::string getting = "Getting group " + std::string(group.caption);

    bool stored = false;
    if (ahead && ahead->SentFor(path)) {
        ctx.ui.AddToLog(getting);
        const FetchedAnswer answer = ahead->Take(service);
        if (sendNext)
            sendNext();
        stored = StoreGroupAnswer(ctx, service, group, path, answer);
    } else if (IsFreshDownload(path, ctx.now())) {
        ctx.ui.AddToLog("Group " + std::string(group.caption) + " is current (" +
                        ExtractFileName(path) + " is less than eight hours old)");
    } else {
        ctx.ui.AddToLog(getting);
        // The file grew old, or went, after the next due group's request was sent ahead.
        if (ahead)
            ahead->WaitForAnswer();
        stored = DownloadGroup(ctx, service, group, path);
    }
    // A download just written follows the choice already; a kept file may not.
    if (!stored)
        ApplyAlpha5Choice(ctx, "Group " + std::string(group.fileStem), path);
    return IsFileLargerThan(path, GroupThresholdBytes);
}

} // namespace orvane
