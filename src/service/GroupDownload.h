#pragma once

#include "service/ElementDownload.h"
#include "service/GroupTable.h"
#include "service/RunContext.h"
#include "service/ServiceGuard.h"

#include <functional>
#include <future>
#include <string>

namespace orvane {

// The group's file in groupFolder: its file stem, then ".tle".
std::string GroupFilePath(const std::string& groupFolder, const GroupEntry& group);

// The request of one group sent ahead, on a thread of its own, while the files of the group
// before it are written: still one request in flight, the next one sent only once this one's
// answer is taken and judged. Its HTTP client is not to be used otherwise meanwhile; a request
// still in flight is waited for when this ends.
class GroupRequestAhead {
public:
    explicit GroupRequestAhead(RunContext& ctx) : ctx_(ctx) {}

    // Sends the request for the group's file at path.
    void Send(const GroupEntry& group, const std::string& path);

    // Whether the request for the file at path is the one sent.
    bool SentFor(const std::string& path) const { return answer_.valid() && path_ == path; }

    // Waits for the answer sent for and judges its failure, so that a refusal is known to the
    // guard before anything else is sent.
    FetchedAnswer Take(ServiceGuard& service);

    // Waits until the request sent, if any, has its answer, which stays for Take: the client
    // carries one request at a time.
    void WaitForAnswer() const;

private:
    RunContext& ctx_;
    std::string path_;
    std::future<FetchedAnswer> answer_;
};

// Brings <stem>.tle in groupFolder up to date (at most once in eight hours), logging
// "Getting group " + the group's caption before its answer is taken, or that the group is
// current, unless the service refused a request earlier in the run; then
// rewrites a file kept from before for the Alpha-5 choice when it was written with the other one
// (ApplyAlpha5Choice). With the group's request sent ahead, its answer is taken, sendNext called
// to send the next one, and only then are the files written. The group is asked for in the form
// ctx asks for, and a body larger than 300 bytes that JudgeElementAnswer takes for an element-set
// list is saved: a TLE answer to <stem>.tle, a CSV answer by WriteGroupFiles (every set of the
// answer is kept, several of one satellite included). Any other body leaves the group's files as
// they were. The service's time of an answer stored is kept, and a "not updated" answer judged by
// it. Logs a failure ("Group <stem> FAILED: " and why), an answer fetched but not stored, or that
// the group was not asked after a refusal. True when the file now exists and is larger than 300
// bytes. Download failures are logged, never thrown.
bool GetGroup(RunContext& ctx, ServiceGuard& service, const GroupEntry& group,
              const std::string& groupFolder, GroupRequestAhead* ahead = nullptr,
              const std::function<void()>& sendNext = {});

} // namespace orvane
