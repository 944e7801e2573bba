#include "cli/SettingsCommands.h"

#include "cli/SettingChecks.h"
#include "settings/RegistryVariables.h"
#include "settings/SettingsTable.h"
#include "utils/ControlCharacters.h"

#include <optional>
#include <utility>

namespace orvane {

namespace {

constexpr int Done = 0;
constexpr int SettingsUnusable = 1;
constexpr int WrongInput = 2;

int Wrong(std::ostream& err, const std::string& message)
{
    err << "Orvane: " << EscapeControlCharacters(message) << '\n';
    return WrongInput;
}

int UnknownName(std::ostream& err, const std::string& name)
{
    return Wrong(err, "no setting named \"" + name + "\" (Orvane --settings lists them)");
}

// The trouble the registry met since the last call, on err; whether there was any.
bool ReportProblems(std::ostream& err)
{
    const std::vector<std::string> problems = TakeSettingsProblems();
    for (const std::string& problem : problems)
        err << "Orvane: " << EscapeControlCharacters(problem) << '\n';
    return !problems.empty();
}

// The value the program works with: an empty value that only stands for the default (as the
// services' values read by ReadServiceHosts) shows the default.
std::string CurrentValue(const SettingDefinition& setting, const std::optional<std::string>& stored)
{
    if (!stored || (stored->empty() && !EmptyIsAValue(setting)))
        return std::string(setting.defaultValue);
    return *stored;
}

} // namespace

int ListSettings(std::ostream& out, std::ostream& err)
{
    const bool machineWide = RegistryRoot == platform::registry::Hive::LocalMachine;
    for (const SettingDefinition& setting : SettingsTable) {
        const std::optional<std::string> stored = LoadStoredSetting(setting);
        out << "# " << setting.valueName << ": " << (stored ? "stored" : "not stored")
            << (setting.scope == SettingScope::ReadOnly ? ", not in the window" : "")
            << (machineWide ? ", machine-wide" : "") << ", default \"" << setting.defaultValue
            << "\"\n"
            << setting.valueName << '=' << CurrentValue(setting, stored) << '\n';
    }
    return ReportProblems(err) ? SettingsUnusable : Done;
}

int PrintSetting(const std::string& name, std::ostream& out, std::ostream& err)
{
    const SettingDefinition* setting = FindSetting(name);
    if (!setting)
        return UnknownName(err, name);
    out << CurrentValue(*setting, LoadStoredSetting(*setting)) << '\n';
    return ReportProblems(err) ? SettingsUnusable : Done;
}

int StoreSettings(const std::vector<std::string>& assignments, std::ostream& err)
{
    if (assignments.empty())
        return Wrong(err, "--set needs Name=Value");
    std::vector<std::pair<const SettingDefinition*, std::string>> checked;
    for (const std::string& assignment : assignments) {
        const std::size_t equals = assignment.find('=');
        if (equals == std::string::npos)
            return Wrong(err, "\"" + assignment + "\" is not Name=Value");
        const std::string name = assignment.substr(0, equals);
        const SettingDefinition* setting = FindSetting(name);
        if (!setting)
            return UnknownName(err, name);
        CheckedSetting value = CheckSettingValue(*setting, assignment.substr(equals + 1));
        if (!value.error.empty())
            return Wrong(err, value.error);
        checked.emplace_back(setting, std::move(value.text));
    }
    // A settings file that cannot be read is never written over: the store refuses, and says so.
    for (const auto& [setting, text] : checked) {
        if (!StoreSetting(*setting, text)) {
            if (!ReportProblems(err))
                err << "Orvane: " << setting->valueName << " could not be stored\n";
            return SettingsUnusable;
        }
    }
    return ReportProblems(err) ? SettingsUnusable : Done;
}

} // namespace orvane
