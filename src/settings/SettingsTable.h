#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Whether the program writes a value back or only reads it (a value set by hand).
enum class SettingScope { Stored, ReadOnly };

// How a value is kept: REG_SZ text, or a REG_DWORD that is 1 for true and 0 for false.
enum class SettingKind { Text, Boolean };

struct SettingDefinition {
    std::string_view valueName;
    std::string_view defaultValue; // the text; "1" or "0" for a Boolean
    SettingScope scope;
    SettingKind kind;
};

// Every value under the settings key. A new setting is one more line here; the window's controls
// find theirs by value name (their NamedAs).
inline constexpr SettingDefinition SettingsTable[] = {
    {"Groups", "", SettingScope::Stored, SettingKind::Text},
    {"MoreGroups", "", SettingScope::Stored, SettingKind::Text},
    {"SaveGroupPath", "", SettingScope::Stored, SettingKind::Text},
    {"FavouritesFilename", "MyFavourites.tle", SettingScope::Stored, SettingKind::Text},
    {"HistoricPath", "", SettingScope::Stored, SettingKind::Text},
    {"UseEumetsat", "1", SettingScope::Stored, SettingKind::Boolean},
    {"Alpha5Groups", "0", SettingScope::Stored, SettingKind::Boolean},
    {"MyFavourites", "25544,43689", SettingScope::Stored, SettingKind::Text},
    // The window's normal place, "x,y,width,height", and whether it was maximised.
    {"WindowPlacement", "", SettingScope::Stored, SettingKind::Text},
    {"WindowMaximised", "0", SettingScope::Stored, SettingKind::Boolean},
    {"ElementsHost", "celestrak.org", SettingScope::ReadOnly, SettingKind::Text},
    {"SecondaryHost", "service.eumetsat.int", SettingScope::ReadOnly, SettingKind::Text},
    {"Proxy", "", SettingScope::ReadOnly, SettingKind::Text},
    {"ElementsFormat", "csv", SettingScope::ReadOnly, SettingKind::Text},
    {"StaleAfterDays", "14", SettingScope::ReadOnly, SettingKind::Text},
};

// The table's line for valueName; nullptr for a name it does not list.
const SettingDefinition* FindSetting(std::string_view valueName);

// The default of a listed value; std::out_of_range for a name the table does not list.
std::string TextDefault(std::string_view valueName);
bool BooleanDefault(std::string_view valueName);

} // namespace orvane
