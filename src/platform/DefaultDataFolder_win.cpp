#include "DefaultDataFolder.h"

namespace orvane::platform {

// A Windows program keeps its files beside it, as it always has.
std::string DefaultDataFolder(const std::string& programFolder, const EnvironmentVariable&)
{
    return programFolder;
}

} // namespace orvane::platform
