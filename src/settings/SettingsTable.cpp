#include "settings/SettingsTable.h"

#include <stdexcept>

namespace orvane {

namespace {

const SettingDefinition& Listed(std::string_view valueName, SettingKind kind)
{
    const SettingDefinition* setting = FindSetting(valueName);
    if (!setting || setting->kind != kind)
        throw std::out_of_range("No setting of this kind: " + std::string(valueName));
    return *setting;
}

} // namespace

const SettingDefinition* FindSetting(std::string_view valueName)
{
    for (const SettingDefinition& setting : SettingsTable) {
        if (setting.valueName == valueName)
            return &setting;
    }
    return nullptr;
}

std::string TextDefault(std::string_view valueName)
{
    return std::string(Listed(valueName, SettingKind::Text).defaultValue);
}

bool BooleanDefault(std::string_view valueName)
{
    return Listed(valueName, SettingKind::Boolean).defaultValue == "1";
}

} // namespace orvane
