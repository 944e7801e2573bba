#pragma once

#include <string>

namespace orvane::platform {

// The proxy that the user's own system settings name for url, as they hold it ("host:port",
// perhaps with a scheme), or empty when they name none for its scheme or exempt its host. Only a
// proxy set by hand counts: automatic detection and configuration scripts are not followed.
// Always empty where the system keeps no such setting; libcurl then reads the environment.
std::string SystemProxyFor(const std::string& url);

} // namespace orvane::platform
