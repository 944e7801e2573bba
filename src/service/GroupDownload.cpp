#include "service/GroupDownload.h"

#include "service/FreshDownload.h"
#include "service/GroupFiles.h"
#include "service/HttpClient.h"
#include "service/ServiceAddresses.h"
#include "service/StoredAnswers.h"
#include "elements/ElementAnswer.h"
#include "platform/Files.h"
#include "utils/FileEntries.h"
#include "utils/Paths.h"

#include <chrono>
#include <cstdint>
#include <exception>

namespace orvane {

namespace {

constexpr std::int32_t GroupThresholdBytes = 300;

GroupAnswer Failed(std::exception_ptr failure)
{
    GroupAnswer answer;
    answer.failure = std::move(failure);
    return answer;
}

GroupAnswer Request(HttpClient& http, const std::string& url)
{
    GroupAnswer answer;
    try {
        const auto asked = std::chrono::steady_clock::now();
        answer.body = http.Get(url);
        answer.took = std::chrono::steady_clock::now() - asked;
        answer.date = http.AnswerDate();
    } catch (...) {
        answer.failure = std::current_exception();
    }
    return answer;
}

std::string GroupUrl(const RunContext& ctx, const GroupEntry& group)
{
    return ElementsQueryUrl(ctx.elementsHost, group.kind, group.query, ctx.elementsFormat);
}

void Judge(ServiceGuard& service, const std::string& host, GroupAnswer& answer)
{
    if (!answer.failure)
        return;
    try {
        std::rethrow_exception(answer.failure);
    } catch (const HttpError& error) {
        answer.judged = service.Judge(error, host);
    } catch (...) {
    }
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
        answer_ = std::async(std::launch::deferred, Failed, std::current_exception());
        return;
    }
    const auto request = [&http = ctx_.http, url = std::move(url)] { return Request(http, url); };
    try {
        answer_ = std::async(std::launch::async, request);
    } catch (const std::system_error&) {
        answer_ = std::async(std::launch::deferred, request); // no thread: sent when taken
    }
}

GroupAnswer GroupRequestAhead::Take(ServiceGuard& service)
{
    GroupAnswer answer = answer_.get();
    Judge(service, ctx_.elementsHost, answer);
    return answer;
}

bool GetGroup(RunContext& ctx, ServiceGuard& service, const GroupEntry& group,
              const std::string& groupFolder, GroupRequestAhead* ahead,
              const std::function<void()>& sendNext)
{
    ctx.ui.AddToLog("Getting group " + std::string(group.caption));
    const std::string path = GroupFilePath(groupFolder, group);

    bool stored = false;
    if (ahead && ahead->SentFor(path)) {
        const GroupAnswer answer = ahead->Take(service);
        if (sendNext)
            sendNext();
        stored = StoreGroupAnswer(ctx, service, group, path, answer);
    } else if (!IsFreshDownload(path, ctx.now())) {
        stored = DownloadGroup(ctx, service, group, path);
    }
    // A download just written follows the choice already; a kept file may not.
    if (!stored)
        ApplyAlpha5Choice(ctx, "Group " + std::string(group.fileStem), path);
    return IsFileLargerThan(path, GroupThresholdBytes);
}

bool DownloadGroup(RunContext& ctx, ServiceGuard& service, const GroupEntry& group,
                   const std::string& path)
{
    if (!service.MayAsk()) {
        ctx.ui.LogFailure("Group " + std::string(group.fileStem) +
                          " not asked: " + service.Refusal());
        return false;
    }
    GroupAnswer answer;
    try {
        answer = Request(ctx.http, GroupUrl(ctx, group));
    } catch (...) {
        answer = Failed(std::current_exception());
    }
    Judge(service, ctx.elementsHost, answer);
    return StoreGroupAnswer(ctx, service, group, path, answer);
}

bool StoreGroupAnswer(RunContext& ctx, const ServiceGuard& service, const GroupEntry& group,
                      const std::string& path, const GroupAnswer& answer)
{
    const std::string subject = "Group " + std::string(group.fileStem);
    const std::string& body = answer.body;
    bool fetched = false;
    try {
        if (answer.failure)
            std::rethrow_exception(answer.failure);
        if (body.size() <= static_cast<std::size_t>(GroupThresholdBytes))
            return false;
        fetched = true;
        // A login or error page sent with success must not replace the group's files.
        const ElementAnswer judged = JudgeElementAnswer(body);
        if (!judged.IsList()) {
            ctx.ui.LogFailure(subject + " FAILED: the answer is no element-set list (" +
                              judged.problem + ")");
            NoteUnstoredAnswer(ctx, subject);
            return false;
        }
        if (judged.csv) {
            if (!WriteGroupFiles(ctx, subject, path, body, answer.date, answer.took)) {
                NoteUnstoredAnswer(ctx, subject);
                return false;
            }
        } else {
            platform::FileReplacementBatch batch;
            batch.Add(path, body);
            CommitWithAnswerTime(ctx, batch, path, answer.date, answer.took);
        }
        return true;
    } catch (const HttpError& error) {
        switch (answer.judged) {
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
    return false;
}

} // namespace orvane
