#pragma once

#include <string>
#include <vector>

namespace orvane::platform {

// The proxy that the user's own system settings name for url, as they hold it ("host:port",
// perhaps with a scheme), or empty when they name none for its scheme or exempt its host. Only a
// proxy set by hand counts: automatic detection and configuration scripts are not followed.
// Always empty where the system keeps no such setting; libcurl then reads the environment.
std::string SystemProxyFor(const std::string& url);

// The values of the environment's proxy variables that libcurl and the curl program may read:
// http_proxy, https_proxy and all_proxy, their names in any letter case; empty ones left out.
std::vector<std::string> EnvironmentProxies();

} // namespace orvane::platform
