#pragma once

#include "RunContext.h"

#include <string>

namespace orvane {

inline constexpr const char* ActiveListCacheName = "ActiveSatellites.List";

// "http://" + host + the Active List's path and query.
std::string ActiveListUrl(const std::string& host);

// Reuses the cache file when at most eight hours old, else downloads it; then indexes it into
// ctx.activeList. True when the cache file exists and is larger than 300,000 bytes. A failed
// request or cache write is thrown to the caller.
bool LoadActiveList(RunContext& ctx);

// Requests the Active List and saves it when larger than 1,000,000 bytes.
void DownloadActiveList(RunContext& ctx);

} // namespace orvane
