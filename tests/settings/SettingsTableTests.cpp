#include "settings/SettingsTable.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace orvane::test {
namespace {

// A line added to the table must not shadow another, and a Boolean's default must read as one.
TEST(SettingsTableTest, EveryValueNameIsListedOnceWithADefaultOfItsKind)
{
    std::set<std::string> names;
    for (const SettingDefinition& setting : SettingsTable) {
        SCOPED_TRACE(std::string(setting.valueName));
        EXPECT_TRUE(names.insert(std::string(setting.valueName)).second);
        EXPECT_EQ(setting.valueName.find(' '), std::string_view::npos);
        if (setting.kind == SettingKind::Boolean) {
            EXPECT_TRUE(setting.defaultValue == "0" || setting.defaultValue == "1");
        }
    }
}

TEST(SettingsTableTest, DefaultsAreGivenOnlyForListedNamesOfTheirKind)
{
    EXPECT_EQ(TextDefault("FavouritesFilename"), "MyFavourites.tle");
    EXPECT_EQ(TextDefault("MyFavourites"), "25544,43689");
    EXPECT_TRUE(BooleanDefault("UseEumetsat"));
    EXPECT_EQ(FindSetting("NoSuchValue"), nullptr);
    EXPECT_THROW(TextDefault("NoSuchValue"), std::out_of_range);
    EXPECT_THROW(TextDefault("UseEumetsat"), std::out_of_range);
    EXPECT_THROW(BooleanDefault("Groups"), std::out_of_range);
}

} // namespace
} // namespace orvane::test
