#pragma once

#include "service/GroupTable.h"
#include "service/RunContext.h"
#include "service/ServiceGuard.h"

#include <string>

namespace orvane {

// Logs "Getting group " + the group's caption and brings <stem>.tle in groupFolder up to date
// (at most once in eight hours), unless the service refused a request earlier in the run. True
// when the file now exists and is larger than 300 bytes. Download failures are logged, never
// thrown.
bool GetGroup(RunContext& ctx, ServiceGuard& service, const GroupEntry& group,
              const std::string& groupFolder);

// Requests the group in the form ctx asks for and saves a body larger than 300 bytes: a TLE answer
// to path (<stem>.tle); a CSV answer, told by its header line, as <stem>.tle written as the
// service's TLE answer (records from 100000 on only with ctx.alpha5Groups, in Alpha-5) and, beside
// it, as <stem>.csv byte for byte, both in one batch; every set of the answer is kept, several of
// one satellite included. Logs the records left out and the rows that could not be read, a
// failure ("Group <stem> ..."), or that the group was not asked after a refusal.
void DownloadGroup(RunContext& ctx, ServiceGuard& service, const GroupEntry& group,
                   const std::string& path);

} // namespace orvane
