#include "platform/SystemProxy.h"

namespace orvane::platform {

std::string SystemProxyFor(const std::string&)
{
    return {};
}

} // namespace orvane::platform
