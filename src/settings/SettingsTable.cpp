#include "settings/SettingsTable.h"

#include "utils/Paths.h"

#include <stdexcept>

namespace orvane {

namespace {

const SettingDefinition& OfKind(Setting setting, SettingKind kind)
{
    const SettingDefinition& definition = Definition(setting);
    if (definition.kind != kind)
        throw std::out_of_range("No setting of this kind: " + std::string(definition.valueName));
    return definition;
}

} // namespace

const SettingDefinition* FindSetting(std::string_view valueName)
{
    for (const SettingDefinition& setting : SettingsTable) {
        if (AsciiLowerCase(setting.valueName) == AsciiLowerCase(valueName))
            return &setting;
    }
    return nullptr;
}

std::string TextDefault(Setting setting)
{
    return std::string(OfKind(setting, SettingKind::Text).defaultValue);
}

bool BooleanDefault(Setting setting)
{
    return OfKind(setting, SettingKind::Boolean).defaultValue == "1";
}

} // namespace orvane
