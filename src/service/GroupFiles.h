#pragma once

#include "service/RunContext.h"

#include <chrono>
#include <string>

namespace orvane {

// The path of <group>.csv beside the group's file <group>.tle at path.
std::string CsvBeside(const std::string& path);

// Saves a CSV answer as the group's file at path (<group>.tle), written as the service's TLE
// answer (records from 100000 on only with ctx.alpha5Groups, in Alpha-5), and beside it as
// <group>.csv byte for byte. An answer that would leave less than the files hold (no element set,
// more rows unreadable than readable) is logged as subject's failure and both files stay as they
// were; so they do when the CSV file cannot be written. Both are made durable together with the
// record of the answer's time (CommitWithAnswerTime with dateHeader and requestTook). Logs the
// records left out and the rows that could not be read. True when the answer is stored; throws
// IoError from the writes.
bool WriteGroupFiles(RunContext& ctx, const std::string& subject, const std::string& path,
                     const std::string& csv, const std::string& dateHeader,
                     std::chrono::steady_clock::duration requestTook);

// Writes the group's file at path anew from <group>.csv beside it when it was written from that
// file with the other Alpha-5 choice than ctx.alpha5Groups, keeping its last-write time, so that
// the choice acts at once and the eight-hour rule still counts from the download. Nothing
// otherwise: no CSV file, or a group file that did not come from it. A CSV file larger than a
// download can be (LargestBodyBytes) is not read but logged as a failure, both files kept.
void ApplyAlpha5Choice(RunContext& ctx, const std::string& subject, const std::string& path);

} // namespace orvane
