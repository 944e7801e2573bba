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
    EXPECT_EQ(TextDefault(Setting::FavouritesFilename), "MyFavourites.tle");
    EXPECT_EQ(TextDefault(Setting::MyFavourites), "25544,43689");
    EXPECT_TRUE(BooleanDefault(Setting::UseEumetsat));
    EXPECT_EQ(FindSetting("NoSuchValue"), nullptr);
    EXPECT_THROW(TextDefault(Setting::UseEumetsat), std::out_of_range);
    EXPECT_THROW(BooleanDefault(Setting::Groups), std::out_of_range);
}

// Names from outside the code compare as the registry compares them, without regard to case.
TEST(SettingsTableTest, ANameFromOutsideFindsItsLineInAnyLetterCase)
{
    for (const char* name : {"MyFavourites", "myfavourites", "MYFAVOURITES", "myFavourites"})
        EXPECT_EQ(FindSetting(name), &Definition(Setting::MyFavourites)) << name;
    EXPECT_EQ(FindSetting("MyFavourite"), nullptr);
    EXPECT_EQ(FindSetting(""), nullptr);
}

} // namespace
} // namespace orvane::test
