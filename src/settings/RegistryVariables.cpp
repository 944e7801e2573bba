#include "settings/RegistryVariables.h"

#include "platform/Files.h"
#include "platform/RegistryProblems.h"
#include "settings/RegistryText.h"
#include "utils/Paths.h"

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

namespace orvane {

namespace registry = platform::registry;

std::string RegistryVendor = "Brenmoor";
registry::Hive RegistryRoot = registry::Hive::CurrentUser;

namespace {

std::optional<std::string>& ExecutablePathOverride()
{
    static std::optional<std::string> path;
    return path;
}

// The one executable name whose settings are kept machine-wide under another vendor's key.
constexpr const char* OemExecutableName = "HALDORIN.EXE";

// Settings never report registry trouble: a failed read keeps the default, a failed write keeps
// the registry as it was. Callers catch what the store might still throw.
bool WriteValue(registry::Hive hive, const std::string& keyPath, const std::string& valueName,
                const registry::Value& value)
{
    const auto key = registry::CreateKey(hive, keyPath);
    return key && key->SetValue(valueName, value);
}

} // namespace

const std::string& ExecutablePath()
{
    std::optional<std::string>& path = ExecutablePathOverride();
    if (!path)
        path = platform::ExecutablePath();
    return *path;
}

void SetExecutablePath(const std::string& path)
{
    ExecutablePathOverride() = path;
}

std::string ExecutableBaseName()
{
    return ExtractBaseName(ExecutablePath());
}

void InitialiseRegistryGlobals(const std::string& executablePath)
{
    SetExecutablePath(executablePath);
    if (AsciiUpperCase(ExtractFileName(executablePath)) == OemExecutableName) {
        RegistryVendor = "Quillanor";
        RegistryRoot = registry::Hive::LocalMachine;
    }
}

std::string VendorKeyPath()
{
    return "\\Software\\" + RegistryVendor;
}

std::string SettingsKeyPath()
{
    return VendorKeyPath() + "\\" + ExecutableBaseName();
}

TRegistryVariable::TRegistryVariable(Setting setting)
    : FValueName(ValueName(setting)), FKeyPath(SettingsKeyPath()), FRootKey(RegistryRoot)
{
}

namespace {

// A DWORD of at most four bytes; nothing for any other value or a key without full access.
std::optional<bool> ReadValue(registry::Hive hive, const std::string& keyPath,
                              const std::string& valueName, std::type_identity<bool>)
{
    if (!registry::KeyExists(hive, keyPath))
        return std::nullopt; // first start: nothing is created until the first save
    const auto key = registry::OpenKey(hive, keyPath);
    registry::Value stored;
    if (!key || !key->QueryValue(valueName, stored) || stored.type != registry::TypeDword ||
        stored.data.size() > 4)
        return std::nullopt;
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < stored.data.size(); ++i)
        number |= static_cast<std::uint32_t>(stored.data[i]) << (8 * i);
    return number != 0;
}

std::optional<std::string> ReadValue(registry::Hive hive, const std::string& keyPath,
                                     const std::string& valueName, std::type_identity<std::string>)
{
    return ReadTextValue(hive, keyPath, valueName);
}

registry::Value StoredForm(bool value)
{
    registry::Value stored;
    stored.type = registry::TypeDword;
    stored.data = {static_cast<std::uint8_t>(value ? 1 : 0), 0, 0, 0};
    return stored;
}

registry::Value StoredForm(const std::string& value)
{
    return TextValue(value);
}

} // namespace

template <class T>
TRegistrySetting<T>::TRegistrySetting(Setting setting, T defaultValue)
    : TRegistryVariable(setting), Value(std::move(defaultValue))
{
    try {
        if (auto stored = ReadValue(FRootKey, FKeyPath, FValueName, std::type_identity<T>{}))
            Value = std::move(*stored);
    } catch (...) {
    }
}

template <class T>
TRegistrySetting<T>::~TRegistrySetting()
{
    Save();
}

template <class T>
void TRegistrySetting<T>::Save()
{
    try {
        WriteValue(FRootKey, FKeyPath, FValueName, StoredForm(Value));
    } catch (...) {
    }
}

template class TRegistrySetting<bool>;
template class TRegistrySetting<std::string>;

std::optional<std::string> LoadStoredSetting(const SettingDefinition& setting)
{
    const std::string valueName(setting.valueName);
    try {
        if (setting.kind == SettingKind::Boolean) {
            const auto stored =
                ReadValue(RegistryRoot, SettingsKeyPath(), valueName, std::type_identity<bool>{});
            if (stored)
                return *stored ? "1" : "0";
            return std::nullopt;
        }
        return ReadValue(RegistryRoot, SettingsKeyPath(), valueName,
                         std::type_identity<std::string>{});
    } catch (...) {
        return std::nullopt;
    }
}

bool StoreSetting(const SettingDefinition& setting, const std::string& text)
{
    try {
        return WriteValue(RegistryRoot, SettingsKeyPath(), std::string(setting.valueName),
                          setting.kind == SettingKind::Boolean ? StoredForm(text == "1")
                                                               : StoredForm(text));
    } catch (...) {
        return false;
    }
}

void RegisterAppPath()
{
    try {
        WriteValue(RegistryRoot, VendorKeyPath() + "\\App Paths", ExecutableBaseName(),
                   TextValue(ExecutablePath()));
    } catch (...) {
    }
}

std::vector<std::string> TakeSettingsProblems()
{
    std::vector<std::string> lines;
    for (const std::string& problem : registry::TakeProblems())
        lines.push_back(problem);
    return lines;
}

} // namespace orvane
