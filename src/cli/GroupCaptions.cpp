#include "cli/GroupCaptions.h"

#include "service/GroupDownload.h"
#include "utils/Paths.h"

namespace orvane {

std::vector<std::string_view> GroupCaptions()
{
    return {GroupNames.begin(), GroupNames.end()};
}

std::optional<std::string_view> FindGroupCaption(std::string_view caption)
{
    for (const std::string_view name : GroupNames) {
        if (AsciiLowerCase(name) == AsciiLowerCase(caption))
            return name;
    }
    return std::nullopt;
}

} // namespace orvane
