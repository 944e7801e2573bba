#include "service/ActiveList.h"

#include "service/ElementDownload.h"
#include "service/FreshDownload.h"
#include "service/HttpClient.h"
#include "service/ServiceAddresses.h"
#include "service/StoredAnswers.h"
#include "elements/ElementAnswer.h"
#include "elements/OmmRowIndex.h"
#include "platform/Files.h"
#include "platform/IoError.h"
#include "utils/DateTime.h"
#include "utils/FileEntries.h"
#include "utils/Paths.h"

#include <exception>
#include <optional>
#include <utility>

namespace orvane {

namespace {

constexpr std::size_t SaveThresholdBytes = 1'000'000;
constexpr std::int32_t UsableThresholdBytes = 300'000;

constexpr const char* ActiveListSubject = "Active List";

std::string CachePath(const RunContext& ctx)
{
    return JoinPath(ctx.currentDir, ActiveListCacheName);
}

// Whether the body may replace the cache: an element-set list that, in the CSV form, can be
// indexed whole (each row needs the header's number of fields and a readable NORAD_CAT_ID and
// EPOCH).
ElementAnswer JudgeWholeList(const std::string& body)
{
    ElementAnswer answer = JudgeElementAnswer(body);
    if (answer.IsList() && answer.csv && !OmmRowIndex().Load(body))
        answer.problem = "the header or a row cannot be indexed";
    return answer;
}

AnswerKeeping ActiveListKeeping(RunContext& ctx)
{
    AnswerKeeping keeping;
    keeping.subject = ActiveListSubject;
    keeping.path = CachePath(ctx);
    keeping.storeAbove = SaveThresholdBytes;
    keeping.showsBadAnswer = true;
    keeping.judge = JudgeWholeList;
    // Without a list the start-up fetch has failed; the caller tells how.
    keeping.reportFailure = [](const FetchedAnswer& answer) {
        std::rethrow_exception(answer.failure);
    };
    keeping.write = [&ctx, path = keeping.path](const FetchedAnswer& answer, const ElementAnswer&) {
        try {
            platform::WriteFileAtomically(path, answer.body);
            NoteStoredAnswer(ctx, path, answer.date, answer.took);
            return true;
        } catch (const IoError& error) {
            // The list is here all the same: this run uses it, and the next one asks again.
            ctx.ui.LogFailure("Cannot write " + path + ": " + error.Reason());
            return false;
        }
    };
    return keeping;
}

void ReportBadList(RunContext& ctx)
{
    ctx.ui.Notify("Wrong number of entries in Active List from CelesTrak", "Error");
    ctx.ui.LogFailure("Bad active list");
}

} // namespace

std::optional<std::string> DownloadActiveList(RunContext& ctx, ServiceGuard& service)
{
    if (!MayAskFor(ctx, service, ActiveListSubject))
        return std::nullopt;
    ctx.ui.SetStatusText("Getting Active List from " + ctx.elementsHost, true);
    FetchedAnswer answer = FetchAnswer(
        ctx.http, ActiveListUrl(ctx.elementsHost, ctx.elementsFormat), ActiveListRequestLimit);
    JudgeFailure(service, ctx.elementsHost, answer);
    if (KeepAnswer(ctx, ActiveListKeeping(ctx), answer) == KeptAnswer::Nothing)
        return std::nullopt;
    ctx.ui.AddToLog("Active List downloaded");
    ctx.ui.SetStatusText("Active List downloaded", true);
    return std::move(answer.body);
}

bool LoadActiveList(RunContext& ctx, ServiceGuard& service)
{
    const std::string cache = CachePath(ctx);
    std::optional<std::string> downloaded;
    if (IsFreshDownload(cache, ctx.now())) {
        ctx.ui.SetStatusText("Reusing Active List from previous download", true);
        ctx.ui.AddToLog("List from " + FormatDateTime("mmm-dd hh:nn", FileTimeUTC(cache)) +
                        " re-used");
    } else {
        downloaded = DownloadActiveList(ctx, service);
    }

    // A list just downloaded is indexed from memory, whether or not it could be cached.
    const bool usable = downloaded.has_value() || IsFileLargerThan(cache, UsableThresholdBytes);
    if (downloaded || IsFile(cache)) {
        std::string list = downloaded ? std::move(*downloaded) : platform::ReadWholeFile(cache);
        if (!ctx.activeList.LoadActiveList(std::move(list)))
            ReportBadList(ctx);
    }

    const std::string count = std::to_string(ctx.activeList.Count());
    ctx.ui.SetStatusHint("Active List has " + count + " entries");
    ctx.ui.AddToLog("... " + count + " entries");
    return usable;
}

} // namespace orvane
