#pragma once

#include <string>
#include <string_view>

namespace orvane {

// A value of a sibling program's settings: not a setting of this program, but read by it.
struct SiblingValue {
    std::string_view program;
    std::string_view valueName;
};

// Where the siblings keep their element files and their historic files, the first choices of
// this program's folders; and the sibling's favourites, this program's first favourites.
inline constexpr SiblingValue SiblingElementsFolder{"Corvath", "TwoLineDataPath"};
inline constexpr SiblingValue SiblingHistoricFolder{"Lunderby", "HistoricDataPath"};
inline constexpr SiblingValue SiblingFavourites{"Lunderby", "MyFavourites"};

// A text value of a sibling program of the same vendor (always under HKEY_CURRENT_USER); empty
// when the key or value is missing or not text.
std::string ReadProgramSetting(const std::string& programName, const std::string& valueName);
std::string ReadProgramSetting(const SiblingValue& value);

} // namespace orvane
