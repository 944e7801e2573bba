#include "service/ServiceGuard.h"

namespace orvane {

FailedRequest ServiceGuard::Judge(const HttpError& error, const std::string& host)
{
    const FailedRequest failure = ClassifyFailure(error);
    if (failure == FailedRequest::Refusal && refusal_.empty())
        refusal_ = RefusalCause(host, error);
    if (failure == FailedRequest::NoSuchGroup)
        ++notFound_;
    return failure;
}

} // namespace orvane
