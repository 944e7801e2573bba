#include "settings/ServiceHosts.h"

#include "settings/RegistryText.h"
#include "settings/RegistryVariables.h"

namespace orvane {

namespace {

void ReadHost(const std::string& valueName, std::string& host)
{
    try {
        const auto stored = ReadTextValue(RegistryRoot, SettingsKeyPath(), valueName);
        if (stored && !stored->empty())
            host = *stored;
    } catch (...) {
    }
}

} // namespace

ServiceHosts ReadServiceHosts()
{
    ServiceHosts hosts;
    ReadHost("ElementsHost", hosts.elements);
    ReadHost("SecondaryHost", hosts.secondary);
    ReadHost("Proxy", hosts.proxy);
    return hosts;
}

} // namespace orvane
