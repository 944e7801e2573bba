#pragma once

#include "platform/Registry.h"
#include "settings/SettingsTable.h"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// Where the settings live: "\Software\" + RegistryVendor under RegistryRoot. Fixed by
// InitialiseRegistryGlobals before any setting object exists.
extern std::string RegistryVendor;
extern platform::registry::Hive RegistryRoot;

// The executable whose name keys the settings; platform::ExecutablePath() unless set (tests set
// it).
const std::string& ExecutablePath();
void SetExecutablePath(const std::string& path);

// The executable's file name without folder and extension.
std::string ExecutableBaseName();

// Records the executable path and applies the OEM switch for that executable's name.
void InitialiseRegistryGlobals(const std::string& executablePath);

// "\Software\<vendor>" and "\Software\<vendor>\<executable base name>".
std::string VendorKeyPath();
std::string SettingsKeyPath();

// A setting kept in one registry value of the settings key. Loads at construction, writes on
// Save and again on destruction. Registry failures reach no caller (see TakeSettingsProblems).
class TRegistryVariable {
public:
    virtual ~TRegistryVariable() = default;
    virtual void Save() = 0;

protected:
    explicit TRegistryVariable(Setting setting);

    std::string FValueName;
    std::string FKeyPath;
    platform::registry::Hive FRootKey;
};

// A setting of type T held in its public field Value: bool as a REG_DWORD (any value but 0 reads
// as true, true is written as 1), text as REG_SZ.
template <class T>
class TRegistrySetting : public TRegistryVariable {
public:
    TRegistrySetting(Setting setting, T defaultValue);
    ~TRegistrySetting() override;
    void Save() override;

    T Value;
};

using TRegistryBoolean = TRegistrySetting<bool>;
using TRegistryString = TRegistrySetting<std::string>;

extern template class TRegistrySetting<bool>;
extern template class TRegistrySetting<std::string>;

// What a setting object of the table's value would load, without making one (which would write it
// back): the stored text, "1" or "0" for a Boolean; nothing when no usable value is stored.
std::optional<std::string> LoadStoredSetting(const SettingDefinition& setting);

// Writes text as a setting object of the table's value would save it (a Boolean's "1" or "0" as a
// REG_DWORD). False when the registry refused it; TakeSettingsProblems may say why.
bool StoreSetting(const SettingDefinition& setting, const std::string& text);

// Writes the executable's full path under the vendor key's "App Paths".
void RegisterAppPath();

// What kept the settings from being read or saved since the last call, for the window to log as
// failures at start. The settings objects themselves stay
// silent: a failed read keeps the default, a failed save changes nothing.
std::vector<std::string> TakeSettingsProblems();

} // namespace orvane
