#pragma once

#include "settings/SettingsTable.h"

#include <string>

namespace orvane {

// Hosts (with an optional port) of the two services, the proxy that requests go through and the
// form the element-set service is asked for ("csv" or "tle"), read from the settings key's values
// ElementsHost, SecondaryHost, Proxy and ElementsFormat when present and not empty. Never
// written.
struct ServiceHosts {
    std::string elements = TextDefault(Setting::ElementsHost);
    std::string secondary = TextDefault(Setting::SecondaryHost);
    std::string proxy = TextDefault(Setting::Proxy); // empty: the system's or the environment's
    std::string elementsFormat = TextDefault(Setting::ElementsFormat);
};

ServiceHosts ReadServiceHosts();

} // namespace orvane
