#include "SettingsTest.h"

#include "settings/SiblingPrograms.h"
#include "support/TempDir.h"

#include <optional>
#include <vector>

namespace orvane::test {
namespace {

using platform::registry::Hive;
using namespace std::string_literals;

using ReadProgramSettingTest = SettingsTest;

TEST_F(ReadProgramSettingTest, GivesTheSiblingsTextOrEmptyTextOnAnyFailure)
{
    struct Case {
        const char* what;
        std::optional<platform::registry::Value>
            stored; // nothing: the key holds another value only
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"text", TextData("D:\\Orbits\\TLE"), "D:\\Orbits\\TLE"},
        {"expandable text, taken literally", RawData(2, "%\0T\0\0\0"s), "%T"},
        {"empty text", TextData(""), ""},
        {"missing value", std::nullopt, ""},
        {"a number", DwordData(5), ""},
        {"binary", RawData(3, "x\0\0\0"s), ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string program = "Program" + std::to_string(i);
        ASSERT_TRUE(StoreValue(Hive::CurrentUser, "Software\\Brenmoor\\" + program,
                               c.stored ? "TwoLineDataPath" : "Other",
                               c.stored.value_or(DwordData(0))));
        EXPECT_EQ(ReadProgramSetting(program, "TwoLineDataPath"), c.expected);
    }
}

TEST_F(ReadProgramSettingTest, AMissingProgramKeyGivesEmptyTextAndCreatesNothing)
{
    EXPECT_EQ(ReadProgramSetting("Lunderby", "HistoricDataPath"), "");
    EXPECT_FALSE(FileExists(folder.HiveFile(Hive::CurrentUser)));
}

} // namespace
} // namespace orvane::test
