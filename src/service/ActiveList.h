#pragma once

#include "service/GroupTable.h"
#include "service/RunContext.h"
#include "service/ServiceGuard.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

inline constexpr const char* ActiveListCacheName = "ActiveSatellites.List";

// ServiceOrigin of the ElementsHost value host + QueryPathOf(kind) + query + "&FORMAT=" + "tle" or
// "csv": the element-set service's query for one set of satellites, the one place its addresses
// are composed. The format is "tle" when the setting says so in any letter case, else "csv", so
// that no other text of the setting reaches the query. Throws HostValueError for a host value
// that cannot be asked.
std::string ElementsQueryUrl(const std::string& host, GroupKind kind, std::string_view query,
                             std::string_view format);

// The query for one group of the service's index (GROUP=), "active" being the Active List.
std::string ElementsQueryUrl(const std::string& host, const std::string& group,
                             std::string_view format);

// Whether the setting's text asks for the TLE form.
bool AsksForTle(std::string_view format);

// The Active List's query (ElementsQueryUrl of the group "active").
std::string ActiveListUrl(const std::string& host, std::string_view format);

// Whether the downloaded file at path may be used again at now instead of being requested anew:
// it exists and is at most eight hours old, a last-write time in the future counting as fresh.
bool IsFreshDownload(const std::string& path, TDateTime now);

// Whether the file exists and is larger than threshold bytes.
bool IsFileLargerThan(const std::string& path, std::int32_t threshold);

// Reuses the cache file when at most eight hours old, else downloads it; then indexes it into
// ctx.activeList. True when the list indexed is larger than 300,000 bytes (a cache file that
// exists, or a download). A failed request is thrown to the caller, except the service's answer
// that it has nothing newer (judged by TakeNotUpdated), after which the cache file is used.
bool LoadActiveList(RunContext& ctx, ServiceGuard& service);

// Requests the Active List, unless the service refused a request earlier in the run (that is
// logged). A body larger than 1,000,000 bytes that JudgeElementAnswer takes for an element-set
// list, and that in the CSV form can be indexed whole, is cached, with the service's time of the
// answer (NoteStoredAnswer), and given back, also when the cache cannot be written (that is
// logged); any other leaves the cache alone and is reported in a box and a failure line, "Active
// List FAILED: the answer is no element-set list (" + why + ")". Nothing otherwise.
std::optional<std::string> DownloadActiveList(RunContext& ctx, ServiceGuard& service);

} // namespace orvane
