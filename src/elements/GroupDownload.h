#pragma once

#include "RunContext.h"
#include "ServiceGuard.h"

#include <array>
#include <string>

namespace orvane {

// The groups offered, as shown, in list order.
inline constexpr std::array<const char*, 13> GroupNames = {
    "Amateur", "Beidou", "Galileo", "Geo", "GLO-ops", "GPS-ops", "Iridium",
    "Orbcomm", "Resource", "Science", "Starlink", "Stations", "Weather"};

// Brings the group's file in groupFolder up to date (at most once in eight hours), unless the
// service refused a request earlier in the run. True when the file now exists and is larger than
// 300 bytes. Download failures are logged, never thrown.
bool GetGroup(RunContext& ctx, ServiceGuard& service, const std::string& groupName,
              const std::string& groupFolder);

// Requests the group and saves a body larger than 300 bytes to path; logs a failure, or that the
// group was not asked after a refusal.
void DownloadGroup(RunContext& ctx, ServiceGuard& service, const std::string& lowerCaseName,
                   const std::string& path);

} // namespace orvane
