#pragma once

#include "platform/Registry.h"
#include "support/TempDir.h"

#include <string>

namespace orvane::test {

// A temporary folder for the portable registry's hive files: ORVANE_REGISTRY_DIR points at it
// while the object lives, so no test reaches the user's real settings.
class RegistryTestFolder {
public:
    RegistryTestFolder();
    ~RegistryTestFolder();
    RegistryTestFolder(const RegistryTestFolder&) = delete;
    RegistryTestFolder& operator=(const RegistryTestFolder&) = delete;

    const std::string& Path() const { return dir_.Path(); }
    std::string HiveFile(platform::registry::Hive hive) const;

private:
    TempDir dir_;
};

} // namespace orvane::test
