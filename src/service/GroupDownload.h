#pragma once

#include "service/GroupTable.h"
#include "service/RunContext.h"
#include "service/ServiceGuard.h"

#include <string>

namespace orvane {

// The group's file in groupFolder: its file stem, then ".tle".
std::string GroupFilePath(const std::string& groupFolder, const GroupEntry& group);

// Brings <stem>.tle in groupFolder up to date (at most once in eight hours), logging
// "Getting group " + the group's caption before it asks, or that the group is current, unless the service refused a request earlier in the run; then
// rewrites it for the Alpha-5 choice when it was written with the other one (ApplyAlpha5Choice).
// True when the file now exists and is larger than 300 bytes. Download failures are logged, never
// thrown.
bool GetGroup(RunContext& ctx, ServiceGuard& service, const GroupEntry& group,
              const std::string& groupFolder);

// Requests the group in the form ctx asks for and saves a body larger than 300 bytes that
// JudgeElementAnswer takes for an element-set list: a TLE answer to path (<stem>.tle), a CSV
// answer by WriteGroupFiles (every set of the answer is kept, several of one satellite included).
// Any other body leaves the group's files as they were. Keeps the service's time of an answer
// stored, and judges a "not updated" answer by it. Logs a failure ("Group <stem> FAILED: " and
// why), an answer fetched but not stored, or that the group was not asked after a refusal.
void DownloadGroup(RunContext& ctx, ServiceGuard& service, const GroupEntry& group,
                   const std::string& path);

} // namespace orvane
