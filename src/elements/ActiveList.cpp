#include "elements/ActiveList.h"

#include "elements/HttpClient.h"
#include "platform/Files.h"
#include "utils/Paths.h"
#include "utils/Utils.h"

#include <cmath>

namespace orvane {

namespace {

constexpr std::size_t SaveThresholdBytes = 1'000'000;
constexpr std::int32_t UsableThresholdBytes = 300'000;

constexpr double MillisecondsPerDay = 86'400'000.0;

bool IsFile(const std::string& path)
{
    const auto entry = platform::LookUpEntry(path);
    return entry && !entry->isDirectory;
}

std::string CachePath(const RunContext& ctx)
{
    return JoinPath(ctx.currentDir, ActiveListCacheName);
}

} // namespace

std::string ElementsQueryUrl(const std::string& host, const std::string& group)
{
    return "http://" + host + "/NORAD/elements/gp.php?GROUP=" + group + "&FORMAT=tle";
}

std::string ActiveListUrl(const std::string& host)
{
    return ElementsQueryUrl(host, "active");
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

void DownloadActiveList(RunContext& ctx)
{
    ctx.ui.SetStatusText("Getting Active List from " + ctx.elementsHost, true);
    const std::string body = ctx.http.Get(ActiveListUrl(ctx.elementsHost));
    if (body.size() <= SaveThresholdBytes)
        return;
    platform::WriteFileAtomically(CachePath(ctx), body);
    ctx.ui.AddToLog("Active List downloaded");
    ctx.ui.SetStatusText("Active List downloaded", true);
}

bool LoadActiveList(RunContext& ctx)
{
    const std::string cache = CachePath(ctx);
    if (IsFreshDownload(cache, ctx.now())) {
        ctx.ui.SetStatusText("Reusing Active List from previous download", true);
        ctx.ui.AddToLog("List from " + FormatDateTime("mmm-dd hh:nn", FileTimeUTC(cache)) +
                        " re-used");
    } else {
        DownloadActiveList(ctx);
    }

    const bool usable = IsFileLargerThan(cache, UsableThresholdBytes);
    if (IsFile(cache) && !ctx.activeList.AppendActiveList(platform::ReadWholeFile(cache))) {
        ctx.ui.MessageBoxTimed("Wrong number of entries in Active List from CelesTrak", "Error",
                               5000);
        ctx.ui.AddToLog("Bad active list");
    }

    const std::string count = std::to_string(ctx.activeList.Count());
    ctx.ui.SetStatusHint("Active List has " + count + " entries");
    ctx.ui.AddToLog("... " + count + " entries");
    return usable;
}

} // namespace orvane
