#pragma once

#include "service/GroupTable.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// A group a run asks for, holding its own texts: an entry of the table, or a name the user wrote
// in More groups ("iridium-33-debris", or "sup:starlink" for an operator's data), whose caption
// is the name as written.
struct NamedGroup {
    std::string caption;
    GroupKind kind;
    std::string query;
    std::string fileStem;
    bool fromMoreGroups = false; // written in More groups, not ticked in the table

    GroupEntry Entry() const { return {caption, kind, query, fileStem}; }
};

// Bounds of More groups: the service has about a hundred groups, and its names are short
// ("iridium-33-debris", "sup:starlink"); a value beyond them was not typed as a list of groups,
// and asking it would collect errors that get the address blocked.
constexpr std::size_t MostMoreGroupsNames = 100;
constexpr std::size_t LongestMoreGroupsName = 40;

struct RunGroups {
    std::vector<NamedGroup> groups;    // in the order they are asked
    std::vector<std::string> problems; // failures to log, without the "*** " mark
};

// The groups of the ticked captions, in their order, then those named in moreGroups, in theirs.
// moreGroups holds names separated by commas or blanks: <name> asks GROUP=<name> and writes
// <name>.tle in lower case; sup:<name> asks the operator's data FILE=<name> and writes
// sup-<name>.tle. A name of anything but ASCII letters, digits and "-", or one that would make a
// device's name on Windows, is a problem ("More groups: "a/b" is no group name") and reaches
// neither a query nor a file name; so is a caption the table lacks. A value of more than
// MostMoreGroupsNames names, or with a name longer than LongestMoreGroupsName characters, is one
// problem, and none of its names is asked. A group whose file an earlier one writes is left out:
// it would only be asked again for the same file.
RunGroups GroupsOfRun(const std::vector<std::string>& tickedCaptions, std::string_view moreGroups);

// The failure (without "*** ") that tells the More-groups names left unasked once the service
// had answered 404 (no such group) notFoundAnswers times in the run.
std::string MoreGroupsNotAskedText(int notFoundAnswers, const std::vector<NamedGroup>& notAsked);

} // namespace orvane
