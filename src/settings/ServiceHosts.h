#pragma once

#include <string>

namespace orvane {

inline constexpr const char* DefaultElementsHost = "celestrak.org";
inline constexpr const char* DefaultSecondaryHost = "service.eumetsat.int";

// Hosts (with an optional port) of the two services, read from the settings key's values
// "ElementsHost" and "SecondaryHost" when present and not empty. Never written.
struct ServiceHosts {
    std::string elements = DefaultElementsHost;
    std::string secondary = DefaultSecondaryHost;
};

ServiceHosts ReadServiceHosts();

} // namespace orvane
