#pragma once

#include "service/RunContext.h"
#include "service/ServiceClock.h"

#include "platform/Files.h"

#include <chrono>
#include <string>

namespace orvane {

// The service answers "not updated" to any request from this address after a download of the
// same data, whoever at the address made it: another program behind the same router, or a run of
// Orvane that could not store what it fetched. Only the service's time of each answer Orvane
// stored tells its own download from those.

// After the answer to the request for the file at path was stored there: keeps, beside the file,
// the last second of the service's clock the service may have stamped that download with: the
// answer's HTTP Date header (when it began answering), plus the time the request took on the
// computer's steady clock (which is never set, so never minutes off), plus the second the Date
// header leaves out. An answer without a readable Date is no proof of anything later; a record
// that cannot be written is logged.
void NoteStoredAnswer(RunContext& ctx, const std::string& path, const std::string& dateHeader,
                      std::chrono::steady_clock::duration requestTook);

// Makes the files added to batch durable together with the record of the answer stored at path,
// which NoteStoredAnswer would write: one flush for all. When a file of the batch was not written,
// the record keeps what it held for path and that IoError is thrown; a record that cannot be
// written is logged.
void CommitWithAnswerTime(RunContext& ctx, platform::FileReplacementBatch& batch,
                          const std::string& path, const std::string& dateHeader,
                          std::chrono::steady_clock::duration requestTook);

// After an answer for subject was fetched but not stored: logs that the service counts it as
// delivered all the same.
void NoteUnstoredAnswer(RunContext& ctx, const std::string& subject);

// After the service answered "not updated" for the file at path, naming its last download to this
// address at since: the file is up to date as of now when that download is the one it holds
// (since no later than the answer Orvane stored there), and its time is set to now; otherwise it
// stays as it is, with its old time, and that is logged as a failure. So is a missing file.
void TakeNotUpdated(RunContext& ctx, const std::string& path, const std::string& subject,
                    ServiceTime since);

} // namespace orvane
