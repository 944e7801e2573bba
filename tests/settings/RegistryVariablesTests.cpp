#include "SettingsTest.h"

#include "settings/SiblingPrograms.h"
#include "support/ForkedChild.h"
#include "support/TempDir.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
namespace registry = platform::registry;
using registry::Hive;
using namespace std::string_literals;

using RegistryVariablesTest = SettingsTest;

std::string StoredText(Hive hive, const std::string& key, const std::string& name)
{
    return Describe(StoredValue(hive, key, name));
}

TEST_F(RegistryVariablesTest, FirstStartLoadsDefaultsWithoutCreatingAnythingAndTheCloseSavesThem)
{
    {
        TRegistryString path(Setting::SaveGroupPath, "/data/tle");
        TRegistryBoolean useEumetsat(Setting::UseEumetsat, true);
        EXPECT_EQ(path.Value, "/data/tle");
        EXPECT_TRUE(useEumetsat.Value);
        EXPECT_FALSE(registry::KeyExists(Hive::CurrentUser, settingsKey));
        EXPECT_FALSE(FileExists(folder.HiveFile(Hive::CurrentUser)));
    }
    EXPECT_EQ(StoredText(Hive::CurrentUser, settingsKey, "SaveGroupPath"),
              Describe(TextData("/data/tle")));
    EXPECT_EQ(StoredText(Hive::CurrentUser, settingsKey, "UseEumetsat"), Describe(DwordData(1)));
}

TEST_F(RegistryVariablesTest, TheValueReachesTheRegistryOnlyOnSaveAndOnDestruction)
{
    {
        TRegistryString favourites(Setting::MyFavourites, "25544,43689");
        favourites.Value = "25544";
        EXPECT_FALSE(StoredValue(Hive::CurrentUser, settingsKey, "MyFavourites"));
        favourites.Save();
        EXPECT_EQ(StoredText(Hive::CurrentUser, settingsKey, "MyFavourites"),
                  Describe(TextData("25544")));
        favourites.Value = "Zürich ✓";
        EXPECT_EQ(StoredText(Hive::CurrentUser, settingsKey, "MyFavourites"),
                  Describe(TextData("25544")));
    }
    EXPECT_EQ(StoredText(Hive::CurrentUser, settingsKey, "MyFavourites"),
              Describe(TextData("Zürich ✓")));
    EXPECT_EQ(TRegistryString(Setting::MyFavourites, "").Value, "Zürich ✓");
}

TEST_F(RegistryVariablesTest,
       TextLoadsFromTextOfEitherKindUpToItsFirstNulAndKeepsTheDefaultOtherwise)
{
    struct Case {
        const char* what;
        std::optional<registry::Value> stored; // nothing: the key holds another value only
        std::string expected;
    };
    const std::string fallback = "default";
    const std::vector<Case> cases = {
        {"empty text", TextData(""), ""},
        {"text", TextData(R"(C:\Orbits "new" Zürich ✓)"), R"(C:\Orbits "new" Zürich ✓)"},
        {"a NUL in the middle", RawData(1, "a\0b\0\0\0c\0\0\0"s), "ab"},
        {"no terminating NUL", RawData(1, "a\0b\0"s), "ab"},
        {"expandable text, taken literally", RawData(2, "%\0T\0\0\0"s), "%T"},
        {"size 0 of any type", RawData(4, ""), ""},
        {"a number", DwordData(1), fallback},
        {"binary", RawData(3, "a\0\0\0"s), fallback},
        {"missing value", std::nullopt, fallback},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Each case under a settings key of its own, so that no earlier value is found.
        const std::string program = "Case" + std::to_string(i);
        const std::string key = "Software\\Brenmoor\\" + program;
        SetExecutablePath("/opt/orvane/" + program);
        ASSERT_TRUE(StoreValue(Hive::CurrentUser, key, c.stored ? "SaveGroupPath" : "Other",
                               c.stored.value_or(TextData("x"))));
        {
            const TRegistryString setting(Setting::SaveGroupPath, fallback);
            EXPECT_EQ(setting.Value, c.expected);
        }
        EXPECT_EQ(StoredText(Hive::CurrentUser, key, "SaveGroupPath"),
                  Describe(TextData(c.expected)));
    }
}

TEST_F(RegistryVariablesTest, BooleanLoadsOnlyFromANumberOfAtMostFourBytesAndSavesOneOrZero)
{
    struct Case {
        const char* what;
        registry::Value stored;
        bool defaultValue;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"2 is true", DwordData(2), false, true},
        {"0 is false", DwordData(0), true, false},
        {"text \"1\"", TextData("1"), false, false},
        {"a two-byte number", RawData(4, "\x01\x00"s), false, true},
        {"a number longer than four bytes", RawData(4, "\x01\0\0\0\0\0\0\0"s), false, false},
        {"a 64-bit number", RawData(11, "\x01\0\0\0\0\0\0\0"s), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StoreValue(Hive::CurrentUser, settingsKey, "UseEumetsat", c.stored));
        {
            const TRegistryBoolean setting(Setting::UseEumetsat, c.defaultValue);
            EXPECT_EQ(setting.Value, c.expected);
        }
        EXPECT_EQ(StoredText(Hive::CurrentUser, settingsKey, "UseEumetsat"),
                  Describe(DwordData(c.expected)));
    }
}

TEST_F(RegistryVariablesTest, TheBaseNameIsTheFileNameWithoutItsLastExtension)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/opt/orvane/Orvane.exe", "Orvane"},
        {"/opt/orvane/Orvane", "Orvane"},
        {"/opt/orvane-1.2/Orvane", "Orvane"},
        {"/home/ann/Orvane.backup.exe", "Orvane.backup"},
    };
    for (const auto& [path, baseName] : cases) {
        SetExecutablePath(path);
        EXPECT_EQ(ExecutableBaseName(), baseName) << path;
        EXPECT_EQ(SettingsKeyPath(), "\\Software\\Brenmoor\\" + baseName) << path;
    }
}

TEST_F(RegistryVariablesTest, ACopyUnderAnotherNameStartsWithDefaultsUnderItsOwnKey)
{
    {
        const TRegistryString original(Setting::SaveGroupPath, "first");
    }
    SetExecutablePath("/opt/orvane/Copy.exe");
    {
        const TRegistryString copy(Setting::SaveGroupPath, "second");
        EXPECT_EQ(copy.Value, "second");
    }
    EXPECT_EQ(StoredText(Hive::CurrentUser, "Software\\Brenmoor\\Copy", "SaveGroupPath"),
              Describe(TextData("second")));
    EXPECT_EQ(StoredText(Hive::CurrentUser, settingsKey, "SaveGroupPath"),
              Describe(TextData("first")));
}

TEST_F(RegistryVariablesTest, OnlyTheOemExecutableNameSwitchesVendorAndHive)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"/opt/orvane/haldorin.exe", true},      {"/opt/orvane/HALDORIN.EXE", true},
        {"/opt/orvane/HalDorin.Exe", true},      {"/opt/orvane/haldorin", false},
        {"/opt/orvane/haldorin.exe.old", false}, {"/opt/orvane/myhaldorin.exe", false},
        {"/opt/haldorin.exe/Orvane.exe", false},
    };
    for (const auto& [path, oem] : cases) {
        ResetGlobals();
        InitialiseRegistryGlobals(path);
        EXPECT_EQ(ExecutablePath(), path);
        EXPECT_EQ(RegistryVendor, oem ? "Quillanor" : "Brenmoor") << path;
        EXPECT_EQ(RegistryRoot, oem ? Hive::LocalMachine : Hive::CurrentUser) << path;
    }
}

TEST_F(RegistryVariablesTest, TheOemExecutableKeepsItsSettingsMachineWideButReadsSiblingsOfTheUser)
{
    InitialiseRegistryGlobals("/opt/orvane/HalDorin.EXE");
    const std::string corvath = "Software\\Quillanor\\Corvath";
    ASSERT_TRUE(StoreValue(Hive::CurrentUser, corvath, "TwoLineDataPath", TextData("user")));
    ASSERT_TRUE(StoreValue(Hive::LocalMachine, corvath, "TwoLineDataPath", TextData("machine")));
    const std::string userHive = ReadBytes(folder.HiveFile(Hive::CurrentUser));

    RegisterAppPath();
    {
        TRegistryBoolean useEumetsat(Setting::UseEumetsat, true);
    }
    EXPECT_EQ(ReadProgramSetting("Corvath", "TwoLineDataPath"), "user");

    EXPECT_EQ(StoredText(Hive::LocalMachine, "Software\\Quillanor\\HalDorin", "UseEumetsat"),
              Describe(DwordData(1)));
    EXPECT_EQ(StoredText(Hive::LocalMachine, "Software\\Quillanor\\App Paths", "HalDorin"),
              Describe(TextData("/opt/orvane/HalDorin.EXE")));
    EXPECT_EQ(ReadBytes(folder.HiveFile(Hive::CurrentUser)), userHive);
}

TEST_F(RegistryVariablesTest, AUserWhoMayNotChangeTheMachineHiveGetsDefaultsAndNothingIsSaved)
{
    const std::string machineKey = "Software\\Quillanor\\haldorin";
    ASSERT_TRUE(StoreValue(Hive::LocalMachine, machineKey, "UseEumetsat", DwordData(0)));
    ASSERT_TRUE(StoreValue(Hive::LocalMachine, machineKey, "SaveGroupPath", TextData("stored")));
    const std::string machineHive = ReadBytes(folder.HiveFile(Hive::LocalMachine));
    // Refuses writing for a user who is not root; the child gives up root rights for the rest.
    fs::permissions(folder.Path(), fs::perms::owner_write, fs::perm_options::remove);

    const int result = RunInChild(
        [] {
            TakeSettingsProblems();
            InitialiseRegistryGlobals("/opt/orvane/haldorin.exe");
            RegisterAppPath();
            TRegistryBoolean useEumetsat(Setting::UseEumetsat, true);
            TRegistryString path(Setting::SaveGroupPath, "default");
            if (!useEumetsat.Value)
                return 1;
            if (path.Value != "default")
                return 2;
            path.Value = "changed";
            path.Save();
            return TakeSettingsProblems().empty() ? 0 : 3;
        },
        ChildRights::Unprivileged);
    fs::permissions(folder.Path(), fs::perms::owner_write, fs::perm_options::add);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(folder.HiveFile(Hive::LocalMachine)), machineHive);
    EXPECT_FALSE(FileExists(folder.HiveFile(Hive::CurrentUser)));
}

TEST_F(RegistryVariablesTest,
       ASettingsFileThatIsNoExportGivesDefaultsKeepsItsContentAndIsLoggedOnce)
{
    const std::string file = folder.HiveFile(Hive::CurrentUser);
    const std::string content = "Windows Registry Editor Version 5.00\r\n\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Brenmoor\\Orvane]\r\n"
                                "\"SaveGroupPath\"=\"/data/tle\"\r\n"
                                "\"HistoricPath\"=\"C:\\Historic\"\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Brenmoor\\Corvath]\r\n"
                                "\"TwoLineDataPath\"=\"/data/corvath\"\r\n";
    WriteBytes(file, content);
    TakeSettingsProblems();
    {
        RegisterAppPath();
        TRegistryString path(Setting::SaveGroupPath, "default");
        EXPECT_EQ(path.Value, "default");
        EXPECT_EQ(ReadProgramSetting("Corvath", "TwoLineDataPath"), "");
        path.Value = "changed";
    }
    EXPECT_EQ(ReadBytes(file), content);
    EXPECT_EQ(TakeSettingsProblems(),
              std::vector<std::string>{
                  "Settings file \"" + file +
                  "\" is not a regedit export: line 5: unknown escape \\H in a text (a "
                  "backslash is written \\\\). Defaults are used and nothing will be "
                  "saved to it."});
}

TEST_F(RegistryVariablesTest, AReadOnlySettingsFileGivesItsValuesAndTheFirstSaveIsLogged)
{
    ASSERT_TRUE(StoreValue(Hive::CurrentUser, settingsKey, "SaveGroupPath", TextData("stored")));
    const std::string file = folder.HiveFile(Hive::CurrentUser);
    const std::string before = ReadBytes(file);
    fs::permissions(file, fs::perms::owner_read);
    // Refuses writing for a user who is not root; the child gives up root rights for the rest and
    // owns nothing here, so the file is handed to every user to read.
    fs::permissions(file, fs::perms::others_read, fs::perm_options::add);

    const int result = RunInChild(
        [&] {
            TakeSettingsProblems();
            RegisterAppPath();
            TRegistryString path(Setting::SaveGroupPath, "default");
            if (path.Value != "stored")
                return 1;
            path.Value = "changed";
            path.Save();
            const std::vector<std::string> expected = {
                "Settings file \"" + file +
                "\" cannot be written (Permission denied). Settings changed in this session are "
                "not saved."};
            return TakeSettingsProblems() == expected ? 0 : 2;
        },
        ChildRights::Unprivileged);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(RegistryVariablesTest, RegisterAppPathOverwritesThePathRecordedForTheSameBaseName)
{
    const std::string appPaths = "Software\\Brenmoor\\App Paths";
    ASSERT_TRUE(
        StoreValue(Hive::CurrentUser, appPaths, "Orvane", TextData("/old/place/Orvane.exe")));
    ASSERT_TRUE(StoreValue(Hive::CurrentUser, appPaths, "Lunderby",
                           TextData("/opt/lunderby/Lunderby.exe")));

    RegisterAppPath();

    EXPECT_EQ(StoredText(Hive::CurrentUser, appPaths, "Orvane"),
              Describe(TextData(executablePath)));
    EXPECT_EQ(StoredText(Hive::CurrentUser, appPaths, "Lunderby"),
              Describe(TextData("/opt/lunderby/Lunderby.exe")));
}

} // namespace
} // namespace orvane::test
