#include "service/GroupTable.h"

#include "utils/Paths.h"

#include <algorithm>

namespace orvane {

const GroupEntry* FindGroupByCaption(std::string_view caption)
{
    const std::string wanted = AsciiLowerCase(caption);
    const auto found = std::find_if(GroupTable.begin(), GroupTable.end(), [&](const GroupEntry& e) {
        return AsciiLowerCase(e.caption) == wanted;
    });
    return found == GroupTable.end() ? nullptr : &*found;
}

std::string_view QueryPathOf(GroupKind kind)
{
    switch (kind) {
    case GroupKind::Special:
        return "/NORAD/elements/gp.php?SPECIAL=";
    case GroupKind::Supplemental:
        return "/NORAD/elements/supplemental/sup-gp.php?FILE=";
    case GroupKind::Group:
        break;
    }
    return "/NORAD/elements/gp.php?GROUP=";
}

} // namespace orvane
