/*
 * Builds addresses by joining text: the origin ServiceOrigin makes of a host value, a path, then
 * the query or file name. Query and file name go in as given, without escaping, so callers must
 * pass text that fits a URL; the format is reduced to one of two fixed endings.
 */
#include "service/ServiceAddresses.h"

#include "settings/ServiceOrigin.h"
#include "utils/Paths.h"

namespace orvane {

bool AsksForTle(std::string_view format)
{
    return AsciiLowerCase(format) == "tle";
}

std::string ElementsQueryUrl(const std::string& host, GroupKind kind, std::string_view query,
                             std::string_view format)
{
    return ServiceOrigin(Setting::ElementsHost, host) + std::string(QueryPathOf(kind)) +
           std::string(query) + (AsksForTle(format) ? "&FORMAT=tle" : "&FORMAT=csv");
}

std::string ElementsQueryUrl(const std::string& host, const std::string& group,
                             std::string_view format)
{
    return ElementsQueryUrl(host, GroupKind::Group, group, format);
}

std::string ActiveListUrl(const std::string& host, std::string_view format)
{
    return ElementsQueryUrl(host, "active", format);
}

std::string SecondaryFileUrl(const std::string& host, std::string_view remoteName)
{
    return ServiceOrigin(Setting::SecondaryHost, host) + "/tle/data_out/" + std::string(remoteName);
}

} // namespace orvane
