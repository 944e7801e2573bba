#include "service/ActiveList.h"

#include "service/HttpClient.h"
#include "service/StoredAnswers.h"
#include "elements/ElementAnswer.h"
#include "elements/OmmCsvReader.h"
#include "elements/OmmRowIndex.h"
#include "platform/Files.h"
#include "platform/IoError.h"
#include "settings/ServiceOrigin.h"
#include "utils/Paths.h"
#include "utils/Utils.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

namespace orvane {

namespace {

constexpr std::size_t SaveThresholdBytes = 1'000'000;
constexpr std::int32_t UsableThresholdBytes = 300'000;

constexpr double MillisecondsPerDay = 86'400'000.0;

constexpr const char* ActiveListSubject = "Active List";

std::string CachePath(const RunContext& ctx)
{
    return JoinPath(ctx.currentDir, ActiveListCacheName);
}

// Why the body must not replace the cache: it is no element-set list, or a CSV list whose rows
// cannot all be indexed (each needs the header's number of fields and a readable NORAD_CAT_ID
// and EPOCH); empty when it may.
std::string WhyNoWholeList(const std::string& body)
{
    const ElementAnswer answer = JudgeElementAnswer(body);
    if (!answer.IsList())
        return answer.problem;
    if (answer.csv && !OmmRowIndex().Load(body))
        return "the header or a row cannot be indexed";
    return {};
}

void ReportBadAnswer(RunContext& ctx, const std::string& problem)
{
    const std::string failure = std::string(ActiveListSubject) +
                                " FAILED: the answer is no element-set list (" + problem + ")";
    ctx.ui.Notify(failure, "Error");
    ctx.ui.LogFailure(failure);
}

void ReportBadList(RunContext& ctx)
{
    ctx.ui.Notify("Wrong number of entries in Active List from CelesTrak", "Error");
    ctx.ui.LogFailure("Bad active list");
}

} // namespace

bool AsksForTle(std::string_view format)
{
    return AsciiLowerCase(format) == "tle";
}

std::string ElementsQueryUrl(const std::string& host, GroupKind kind, std::string_view query,
                             std::string_view format)
{
    return ServiceOrigin(Setting::ElementsHost, host) + std::string(QueryPathOf(kind)) +
           std::string(query) + (AsksForTle(format) ? "&FORMAT=tle" : "&FORMAT=csv");
}

std::string ElementsQueryUrl(const std::string& host, const std::string& group,
                             std::string_view format)
{
    return ElementsQueryUrl(host, GroupKind::Group, group, format);
}

std::string ActiveListUrl(const std::string& host, std::string_view format)
{
    return ElementsQueryUrl(host, "active", format);
}

bool IsFreshDownload(const std::string& path, TDateTime now)
{
    if (!IsFile(path))
        return false;
    // Both times carry whole milliseconds; comparing the age in milliseconds keeps a file of
    // exactly eight hours fresh, which the rounding of the day numbers' difference need not.
    constexpr double eightHoursMs = 8 * 3'600'000.0;
    return std::round((now - FileTimeUTC(path)) * MillisecondsPerDay) <= eightHoursMs;
}

bool IsFileLargerThan(const std::string& path, std::int32_t threshold)
{
    return IsFile(path) && FileSizeOf(path) > threshold;
}

std::optional<std::string> DownloadActiveList(RunContext& ctx, ServiceGuard& service)
{
    if (!service.MayAsk()) {
        ctx.ui.LogFailure("Active List not asked: " + service.Refusal());
        return std::nullopt;
    }
    ctx.ui.SetStatusText("Getting Active List from " + ctx.elementsHost, true);
    std::string body;
    const auto asked = std::chrono::steady_clock::now();
    try {
        body = ctx.http.Get(ActiveListUrl(ctx.elementsHost, ctx.elementsFormat),
                            ActiveListRequestLimit);
    } catch (const HttpError& error) {
        if (service.Judge(error, ctx.elementsHost) != FailedRequest::NotUpdated)
            throw;
        TakeNotUpdated(ctx, CachePath(ctx), ActiveListSubject, *NotUpdatedSince(error.Body()));
        return std::nullopt;
    }
    const auto took = std::chrono::steady_clock::now() - asked;
    const std::string date = ctx.http.AnswerDate();
    if (body.size() <= SaveThresholdBytes)
        return std::nullopt;
    // A login page, an error page or a cut answer must not replace a good list.
    if (const std::string problem = WhyNoWholeList(body); !problem.empty()) {
        ReportBadAnswer(ctx, problem);
        NoteUnstoredAnswer(ctx, ActiveListSubject);
        return std::nullopt;
    }
    try {
        platform::WriteFileAtomically(CachePath(ctx), body);
        NoteStoredAnswer(ctx, CachePath(ctx), date, took);
    } catch (const IoError& error) {
        // The list is here all the same: this run uses it, and the next one asks again.
        ctx.ui.LogFailure("Cannot write " + CachePath(ctx) + ": " + error.Reason());
        NoteUnstoredAnswer(ctx, ActiveListSubject);
    }
    ctx.ui.AddToLog("Active List downloaded");
    ctx.ui.SetStatusText("Active List downloaded", true);
    return body;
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
