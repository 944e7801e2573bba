#pragma once

#include "service/HttpClient.h"
#include "service/ServiceClock.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// What a failed request to the element-set service means for the run.
enum class FailedRequest {
    NotUpdated,  // a second download of unchanged data, naming when this address made the first
    NoSuchGroup, // 404: only this query is affected
    Refusal,     // any other error status, or no answer: the service is not asked again
    Other,       // the request was never made or its answer was refused here
};

FailedRequest ClassifyFailure(const HttpError& error);

// The time of the download that body, the service's answer to a repeated download of data that
// have not changed, names ("GP data has not updated since your last successful download of
// GROUP=... at 2026-12-16 14:02:11 UTC.", or of SPECIAL= or FILE=), however its lines are broken;
// none for any other body and for such an answer whose time cannot be read.
std::optional<ServiceTime> NotUpdatedSince(std::string_view body);

// Why host is asked no more after the failure, e.g.
// "celestrak.org refused the last request (HTTP 403)".
std::string RefusalCause(const std::string& host, const HttpError& error);

} // namespace orvane
