#include "settings/ServiceHosts.h"

#include "settings/RegistryText.h"
#include "settings/RegistryVariables.h"

namespace orvane {

namespace {

void ReadHost(Setting setting, std::string& host)
{
    try {
        const auto stored =
            ReadTextValue(RegistryRoot, SettingsKeyPath(), std::string(ValueName(setting)));
        if (stored && !stored->empty())
            host = *stored;
    } catch (...) {
    }
}

} // namespace

ServiceHosts ReadServiceHosts()
{
    ServiceHosts hosts;
    ReadHost(Setting::ElementsHost, hosts.elements);
    ReadHost(Setting::SecondaryHost, hosts.secondary);
    ReadHost(Setting::ElementsFormat, hosts.elementsFormat);
    ReadHost(Setting::Proxy, hosts.proxy);
    return hosts;
}

} // namespace orvane
