#include "support/RegistryTestFolder.h"

#include <cstdlib>

namespace orvane::test {

namespace registry = platform::registry;

RegistryTestFolder::RegistryTestFolder()
{
    setenv("ORVANE_REGISTRY_DIR", dir_.Path().c_str(), 1);
}

RegistryTestFolder::~RegistryTestFolder()
{
    unsetenv("ORVANE_REGISTRY_DIR");
}

std::string RegistryTestFolder::HiveFile(registry::Hive hive) const
{
    return dir_.File(hive == registry::Hive::CurrentUser ? "HKEY_CURRENT_USER.reg"
                                                         : "HKEY_LOCAL_MACHINE.reg");
}

} // namespace orvane::test
