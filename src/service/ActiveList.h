#pragma once

#include "service/RunContext.h"
#include "service/ServiceGuard.h"

#include <optional>
#include <string>

namespace orvane {

inline constexpr const char* ActiveListCacheName = "ActiveSatellites.List";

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
