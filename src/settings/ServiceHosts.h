#pragma once

#include "settings/SettingsTable.h"

#include <string>

namespace orvane {

// Hosts (with an optional port) of the two services and the proxy that requests go through,
// read from the settings key's values "ElementsHost", "SecondaryHost" and "Proxy" when present and
// not empty. Never written.
struct ServiceHosts {
    std::string elements = TextDefault("ElementsHost");
    std::string secondary = TextDefault("SecondaryHost");
    std::string proxy = TextDefault("Proxy"); // empty: the system's or the environment's
};

ServiceHosts ReadServiceHosts();

} // namespace orvane
