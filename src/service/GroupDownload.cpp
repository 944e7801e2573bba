#include "service/GroupDownload.h"

#include "service/ActiveList.h"
#include "elements/GroupTle.h"
#include "service/HttpClient.h"
#include "elements/OmmCsvReader.h"
#include "platform/Files.h"
#include "utils/Paths.h"

#include <cstdint>
#include <exception>

namespace orvane {

namespace {

constexpr std::int32_t GroupThresholdBytes = 300;

std::string Counted(std::size_t count, const std::string& one, const std::string& many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// <group>.tle as the service's TLE answer and, beside it, the CSV answer as it came. The CSV file
// is renamed into place first: should the run end between the two, the old <group>.tle, whose age
// decides, has the group asked again on the next run.
void WriteGroupFiles(RunContext& ctx, const std::string& lowerCaseName, const std::string& path,
                     const std::string& csv)
{
    const std::string subject = "Group " + lowerCaseName;
    const auto group = GroupTleOfCsv(csv, ctx.alpha5Groups);
    if (!group) {
        ctx.ui.LogFailure(subject + " FAILED: the answer lacks columns an element set needs");
        return;
    }
    if (group->unreadableRows > 0)
        ctx.ui.LogFailure(Counted(group->unreadableRows, "row", "rows") + " of the " +
                          lowerCaseName + " answer could not be read");
    const std::string csvPath = path.substr(0, path.rfind('.')) + ".csv";
    if (group->sixDigitLeftOut > 0)
        ctx.ui.AddToLog(subject + ": " +
                        Counted(group->sixDigitLeftOut, "satellite numbered 100000 or more is",
                                "satellites numbered 100000 or more are") +
                        " in " + lowerCaseName + ".csv only");
    platform::FileReplacementBatch batch;
    batch.Add(csvPath, csv);
    batch.Add(path, group->text);
    for (const auto& error : batch.Commit()) {
        if (error)
            throw *error;
    }
}

} // namespace

bool GetGroup(RunContext& ctx, ServiceGuard& service, const GroupEntry& group,
              const std::string& groupFolder)
{
    ctx.ui.AddToLog("Getting group " + std::string(group.caption));
    const std::string path =
        IncludeTrailingPathDelimiter(groupFolder) + std::string(group.fileStem) + ".tle";

    if (!IsFreshDownload(path, ctx.now()))
        DownloadGroup(ctx, service, group, path);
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
    try {
        const std::string body = ctx.http.Get(
            ElementsQueryUrl(ctx.elementsHost, group.kind, group.query, ctx.elementsFormat));
        if (body.size() <= static_cast<std::size_t>(GroupThresholdBytes))
            return;
        if (StartsWithOmmCsvHeader(body))
            WriteGroupFiles(ctx, lowerCaseName, path, body);
        else
            platform::WriteFileAtomically(path, body);
    } catch (const HttpError& error) {
        switch (service.Judge(error, ctx.elementsHost)) {
        case FailedRequest::NotUpdated:
            KeepAsUpToDate(ctx, path, subject);
            break;
        case FailedRequest::NoSuchGroup:
            ctx.ui.LogFailure(subject + " FAILED: the service has no such group (HTTP 404); untick "
                                        "it or remove it from More groups");
            break;
        case FailedRequest::Refusal:
            ctx.ui.LogFailure(subject + " FAILED: " + service.Refusal());
            break;
        case FailedRequest::Other:
            ctx.ui.LogFailure(subject + " FAILED");
            break;
        }
    } catch (const std::exception&) {
        // One group's failure must not keep the other groups, the favourites and the archive
        // from their turn; the group is simply tried again on the next run.
        ctx.ui.LogFailure(subject + " FAILED");
    }
}

} // namespace orvane
