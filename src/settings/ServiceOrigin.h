#pragma once

#include "settings/SettingsTable.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace orvane {

// A host value that cannot be asked; the message names the value and what is wrong with it.
class HostValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The scheme and host that every URL of a service begins with, composed from the host value
// (ElementsHost, SecondaryHost): "https://" + value for a bare host with an optional port;
// "http://" or "https://" as the value gives it (any letter case), for a site's own cache.
// Throws HostValueError naming the setting and the value for any other scheme, and for a value
// that is more than a host name, an IPv4 address or a bracketed IPv6 address with an optional
// port: nothing in the value can reach the path or the query. One trailing "/" is dropped.
std::string ServiceOrigin(Setting hostSetting, std::string_view value);

// Why ServiceOrigin refuses the host value, as its HostValueError would say it; empty when the
// value can be asked.
std::string HostValueProblem(Setting hostSetting, std::string_view value);

// A host name, an IPv4 address or a bracketed IPv6 address with an optional ":port", and nothing
// else.
bool IsHostAndPort(std::string_view text);

} // namespace orvane
