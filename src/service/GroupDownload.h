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

// The group's file in groupFolder: the group's name in lower case, then ".tle".
std::string GroupFilePath(const std::string& groupFolder, const std::string& groupName);

// Brings the group's file in groupFolder up to date (at most once in eight hours), unless the
// service refused a request earlier in the run. True when the file now exists and is larger than
// 300 bytes. Download failures are logged, never thrown.
bool GetGroup(RunContext& ctx, ServiceGuard& service, const std::string& groupName,
              const std::string& groupFolder);

// Requests the group in the form ctx asks for and saves a body larger than 300 bytes: a TLE answer
// to path (<group>.tle); a CSV answer, told by its header line, as <group>.tle written as the
// service's TLE answer (records from 100000 on only with ctx.alpha5Groups, in Alpha-5) and, beside
// it, as <group>.csv byte for byte, both in one batch. Logs the records left out and the rows that
// could not be read, a failure, or that the group was not asked after a refusal.
void DownloadGroup(RunContext& ctx, ServiceGuard& service, const std::string& lowerCaseName,
                   const std::string& path);

} // namespace orvane
