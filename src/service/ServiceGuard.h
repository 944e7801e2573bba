#pragma once

#include "service/ServiceAnswer.h"

#include <string>

namespace orvane {

// Keeps one run from asking the element-set service again once it has refused a request: the
// service asks programs to stop at any answer but success, and puts an address that collects
// errors behind its firewall. A run owns one guard (by hand: one click of Run).
class ServiceGuard {
public:
    bool MayAsk() const { return refusal_.empty(); }

    // Why the service is not asked any more; empty while it may be.
    const std::string& Refusal() const { return refusal_; }

    // Classifies the failure of a request to host, remembering a refusal.
    FailedRequest Judge(const HttpError& error, const std::string& host);

private:
    std::string refusal_;
};

} // namespace orvane
