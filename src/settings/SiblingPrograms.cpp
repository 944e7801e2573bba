#include "settings/SiblingPrograms.h"

#include "settings/RegistryText.h"
#include "settings/RegistryVariables.h"

namespace orvane {

// The sibling programs keep their settings per user, so RegistryRoot does not apply here; the
// vendor does.
std::string ReadProgramSetting(const std::string& programName, const std::string& valueName)
{
    try {
        return ReadTextValue(platform::registry::Hive::CurrentUser,
                             VendorKeyPath() + "\\" + programName, valueName)
            .value_or(std::string());
    } catch (...) {
        return std::string();
    }
}

std::string ReadProgramSetting(const SiblingValue& value)
{
    return ReadProgramSetting(std::string(value.program), std::string(value.valueName));
}

} // namespace orvane
