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

    // Names typed in More groups are asked only until the service has answered this often that
    // it has no such group: a long list of mistyped names would collect errors for the address.
    static constexpr int MostNotFoundAnswers = 3;

    // The answers of the run that the service has no such group (404).
    int NotFoundAnswers() const { return notFound_; }

    bool MayAskMoreGroups() const { return notFound_ < MostNotFoundAnswers; }

    // Classifies the failure of a request to host, remembering a refusal and counting a 404.
    FailedRequest Judge(const HttpError& error, const std::string& host);

private:
    std::string refusal_;
    int notFound_ = 0;
};

} // namespace orvane
