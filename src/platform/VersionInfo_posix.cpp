/*
 * Reports the compiled-in ORVANE_VERSION, and nothing for other executables.
 */
#include "platform/VersionInfo.h"

namespace orvane::platform {

std::string ProgramFileVersion()
{
    return ORVANE_VERSION;
}

std::string FileVersionOf(const std::string&)
{
    return {};
}

} // namespace orvane::platform
