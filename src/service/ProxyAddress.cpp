#include "service/ProxyAddress.h"

#include "platform/SystemProxy.h"

namespace orvane {

std::string ProxyFor(const std::string& proxySetting, const std::string& url)
{
    return proxySetting.empty() ? platform::SystemProxyFor(url) : proxySetting;
}

std::string ProxyUserInfo(const std::string& proxy)
{
    const std::size_t schemeEnd = proxy.find("://");
    const std::size_t hostStart = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    const std::size_t at = proxy.find('@', hostStart);
    if (at == std::string::npos || at > proxy.find('/', hostStart))
        return {};
    return proxy.substr(hostStart, at + 1 - hostStart);
}

std::string WithoutProxyCredentials(std::string text, const std::string& proxy)
{
    const std::string userInfo = ProxyUserInfo(proxy);
    if (userInfo.empty())
        return text;
    for (std::size_t found = text.find(userInfo); found != std::string::npos;
         found = text.find(userInfo, found))
        text.erase(found, userInfo.size());
    return text;
}

} // namespace orvane
