#pragma once

#include "service/RunContext.h"
#include "service/ServiceGuard.h"

#include <array>
#include <string>

namespace orvane {

// The groups offered, as shown, in list order.
inline constexpr std::array<const char*, 13> GroupNames = {
    "Amateur", "Beidou", "Galileo", "Geo", "GLO-ops", "GPS-ops", "Iridium",
    "Orbcomm", "Resource", "Science", "Starlink", "Stations", "Weather"};

// Brings the group's file in groupFolder up to date (at most once in eight hours), unless the
// service refused a request earlier in the run; then rewrites it for the Alpha-5 choice when it
// was written with the other one (ApplyAlpha5Choice). True when the file now exists and is larger than
// 300 bytes. Download failures are logged, never thrown.
bool GetGroup(RunContext& ctx, ServiceGuard& service, const std::string& groupName,
              const std::string& groupFolder);

// Requests the group in the form ctx asks for and saves a body larger than 300 bytes: a TLE answer
// to path (<group>.tle), a CSV answer, told by its header line, by WriteGroupFiles. Keeps the
// service's time of an answer stored, and judges a "not updated" answer by it. Logs a failure,
// an answer fetched but not stored, or that the group was not asked after a refusal.
void DownloadGroup(RunContext& ctx, ServiceGuard& service, const std::string& lowerCaseName,
                   const std::string& path);

} // namespace orvane
