#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// Every value under the settings key, in the order of the table below. The code names a setting
// by its enumerator, so that a misspelt one does not compile.
enum class Setting {
    Groups,
    MoreGroups,
    SaveGroupPath,
    FavouritesFilename,
    HistoricPath,
    UseEumetsat,
    Alpha5Groups,
    MyFavourites,
    WindowPlacement,
    WindowMaximised,
    ElementsHost,
    SecondaryHost,
    Proxy,
    ElementsFormat,
    StaleAfterDays,
};

// Whether the program writes a value back or only reads it (a value set by hand).
enum class SettingScope { Stored, ReadOnly };

// How a value is kept: REG_SZ text, or a REG_DWORD that is 1 for true and 0 for false.
enum class SettingKind { Text, Boolean };

// What a value given from outside the window must be (the checks themselves live with the
// command line, which is their only user).
enum class SettingCheck {
    AnyText,
    ZeroOrOne,
    GroupCaptions,
    GroupNames,
    CatalogueNumbers,
    Folder,
    Host,
    ElementsFormat,
    ProxyAddress,
    FileName,
    DayCount,
};

struct SettingDefinition {
    Setting key;
    std::string_view valueName;
    std::string_view defaultValue; // the text; "1" or "0" for a Boolean
    SettingScope scope;
    SettingKind kind;
    SettingCheck check;
    // One line of help, or several separated by "\n"; the list of group captions follows
    // the help of the setting that takes them.
    std::string_view help;
};

// A new setting is one more enumerator and one more line here.
inline constexpr SettingDefinition SettingsTable[] = {
    {Setting::Groups, "Groups", "", SettingScope::Stored, SettingKind::Text,
     SettingCheck::GroupCaptions,
     "the groups to fetch, separated by commas, in any letter case,\n"
     "a caption with blanks in double quotes:"},
    {Setting::MoreGroups, "MoreGroups", "", SettingScope::Stored, SettingKind::Text,
     SettingCheck::GroupNames,
     "groups the list lacks, as the service names them, separated\n"
     "by commas or blanks; sup:name for an operator's data"},
    {Setting::SaveGroupPath, "SaveGroupPath", "", SettingScope::Stored, SettingKind::Text,
     SettingCheck::Folder, "the group folder: the whole path of an existing folder"},
    {Setting::FavouritesFilename, "FavouritesFilename", "MyFavourites.tle", SettingScope::Stored,
     SettingKind::Text, SettingCheck::FileName,
     "the favourites file's name alone: it lies in the group folder"},
    {Setting::HistoricPath, "HistoricPath", "", SettingScope::Stored, SettingKind::Text,
     SettingCheck::Folder, "the historic folder: the whole path of an existing folder"},
    {Setting::UseEumetsat, "UseEumetsat", "1", SettingScope::Stored, SettingKind::Boolean,
     SettingCheck::ZeroOrOne, "1 to ask EUMETSAT first for its seven satellites, else 0"},
    {Setting::Alpha5Groups, "Alpha5Groups", "0", SettingScope::Stored, SettingKind::Boolean,
     SettingCheck::ZeroOrOne, "1 to write satellites from 100000 on into the group files"},
    {Setting::MyFavourites, "MyFavourites", "25544,43689", SettingScope::Stored, SettingKind::Text,
     SettingCheck::CatalogueNumbers,
     "catalogue numbers from 900 to 339999 (Alpha-5 too), by commas"},
    // The window's normal place, "x,y,width,height", and whether it was maximised.
    {Setting::WindowPlacement, "WindowPlacement", "", SettingScope::Stored, SettingKind::Text,
     SettingCheck::AnyText, "the window's place as x,y,width,height (kept by the window)"},
    {Setting::WindowMaximised, "WindowMaximised", "0", SettingScope::Stored, SettingKind::Boolean,
     SettingCheck::ZeroOrOne, "1 when the window opens maximised, else 0"},
    {Setting::ElementsHost, "ElementsHost", "celestrak.org", SettingScope::ReadOnly,
     SettingKind::Text, SettingCheck::Host, "the elements service's host, host or host:port"},
    {Setting::SecondaryHost, "SecondaryHost", "service.eumetsat.int", SettingScope::ReadOnly,
     SettingKind::Text, SettingCheck::Host, "the secondary service's host, host or host:port"},
    {Setting::Proxy, "Proxy", "", SettingScope::ReadOnly, SettingKind::Text,
     SettingCheck::ProxyAddress,
     "a proxy for every request: http, https, socks4, socks4a,\n"
     "socks5 or socks5h, host, port, optional login, e.g.\n"
     "http://proxy.example:3128"},
    {Setting::ElementsFormat, "ElementsFormat", "csv", SettingScope::ReadOnly, SettingKind::Text,
     SettingCheck::ElementsFormat, "csv or tle"},
    {Setting::StaleAfterDays, "StaleAfterDays", "14", SettingScope::ReadOnly, SettingKind::Text,
     SettingCheck::DayCount,
     "after how many days (1 to 36500) a favourite's or historic\n"
     "file's newest element set is named in the log as old"},
};

namespace detail {
constexpr bool EveryLineInItsEnumeratorsPlace()
{
    for (std::size_t i = 0; i < std::size(SettingsTable); ++i) {
        if (static_cast<std::size_t>(SettingsTable[i].key) != i)
            return false;
    }
    return std::size(SettingsTable) == static_cast<std::size_t>(Setting::StaleAfterDays) + 1;
}
} // namespace detail
static_assert(detail::EveryLineInItsEnumeratorsPlace(),
              "the settings table lists every setting once, in the enumerators' order");

constexpr const SettingDefinition& Definition(Setting setting)
{
    return SettingsTable[static_cast<std::size_t>(setting)];
}

constexpr std::string_view ValueName(Setting setting)
{
    return Definition(setting).valueName;
}

// The table's line for a value name given from outside the code (the command line, the window's
// form), in any letter case as the registry compares names; nullptr for a name it does not list.
const SettingDefinition* FindSetting(std::string_view valueName);

// The default of a setting; std::out_of_range when the setting is not of that kind.
std::string TextDefault(Setting setting);
bool BooleanDefault(Setting setting);

} // namespace orvane
