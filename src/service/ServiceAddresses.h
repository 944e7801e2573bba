#pragma once

#include "service/GroupTable.h"

#include <string>
#include <string_view>

namespace orvane {

// Every address the program asks the two services at, composed in this one place from a host
// value (ServiceOrigin), so that no other text of a setting reaches a path or a query.

// ServiceOrigin of the ElementsHost value host + QueryPathOf(kind) + query + "&FORMAT=" + "tle" or
// "csv": the element-set service's query for one set of satellites. The format is "tle" when the
// setting says so in any letter case, else "csv". Throws HostValueError for a host value that
// cannot be asked.
std::string ElementsQueryUrl(const std::string& host, GroupKind kind, std::string_view query,
                             std::string_view format);

// The query for one group of the service's index (GROUP=), "active" being the Active List.
std::string ElementsQueryUrl(const std::string& host, const std::string& group,
                             std::string_view format);

// Whether the setting's text asks for the TLE form.
bool AsksForTle(std::string_view format);

// The Active List's query (ElementsQueryUrl of the group "active").
std::string ActiveListUrl(const std::string& host, std::string_view format);

// ServiceOrigin of the SecondaryHost value host + "/tle/data_out/" + the file's name there.
// Throws HostValueError for a host value that cannot be asked.
std::string SecondaryFileUrl(const std::string& host, std::string_view remoteName);

} // namespace orvane
