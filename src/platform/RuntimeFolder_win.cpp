#include "RuntimeFolder.h"

namespace orvane::platform {

// Windows keeps what these folders hold elsewhere.
std::string PrivateRuntimeFolder()
{
    return {};
}

} // namespace orvane::platform
