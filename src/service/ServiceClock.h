#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// A moment on the element-set service's clock, to the second. Orvane compares the service's times
// only with each other: the computer's clock may be minutes off.
using ServiceTime = std::chrono::sys_seconds;

// The value of an HTTP Date header, "Wed, 16 Dec 2026 14:02:11 GMT"; none for any other text.
std::optional<ServiceTime> ParseHttpDate(std::string_view text);

// "2026-12-16 14:02:11", as the service's answers and Orvane's own record write a time (UTC).
std::optional<ServiceTime> ParseUtcText(std::string_view text);
std::string UtcText(ServiceTime time);

// "14:02", the time of day as a log line names it.
std::string HourAndMinute(ServiceTime time);

} // namespace orvane
