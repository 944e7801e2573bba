#pragma once

#include "settings/SettingsTable.h"

#include <string>

namespace orvane {

// Hosts (with an optional port) of the two services, read from the settings key's values
// "ElementsHost" and "SecondaryHost" when present and not empty. Never written.
struct ServiceHosts {
    std::string elements = TextDefault("ElementsHost");
    std::string secondary = TextDefault("SecondaryHost");
};

ServiceHosts ReadServiceHosts();

} // namespace orvane
