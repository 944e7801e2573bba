#include "cli/CommandLine.h"

#include "platform/Files.h"
#include "platform/VersionInfo.h"
#include "service/GroupTable.h"
#include "settings/RegistryVariables.h"
#include "settings/SettingsTable.h"
#include "support/RegistryTestFolder.h"
#include "support/RegistryValues.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

namespace registry = platform::registry;

const std::string SettingsKey = "Software\\Brenmoor\\Orvane";

// The commands of an executable named Orvane with its settings in a temporary folder.
class CommandLineTest : public ::testing::Test {
protected:
    CommandLineTest() { SetExecutablePath("/opt/orvane/Orvane"); }

    struct Answer {
        int status;
        std::string out;
        std::string err;
    };

    Answer Run(std::vector<std::string> arguments)
    {
        std::ostringstream out, err;
        const int status = RunCommand(arguments, out, err);
        return {status, out.str(), err.str()};
    }

    std::string Stored(const std::string& name) const
    {
        return Describe(StoredValue(registry::Hive::CurrentUser, SettingsKey, name));
    }

    std::string HiveBytes() const
    {
        const std::string file = folder_.HiveFile(registry::Hive::CurrentUser);
        return std::filesystem::exists(file) ? platform::ReadWholeFile(file) : std::string();
    }

    RegistryTestFolder folder_;
    TempDir existing_;
};

TEST_F(CommandLineTest, TellsCommandsFromTheWindowsSwitches)
{
    EXPECT_FALSE(IsCommand({}));
    EXPECT_FALSE(IsCommand({"/AUTO"}));
    EXPECT_FALSE(IsCommand({"-start", "--set"}));
    EXPECT_TRUE(IsCommand({"--settings"}));
    EXPECT_TRUE(IsCommand({"--auto"})); // a typo must not open a window nobody sees
    // Help as users of either system ask for it never opens the window.
    for (const char* help : {"/?", "-?", "-h", "/h", "/H", "--help"})
        EXPECT_TRUE(IsCommand({help})) << help;
    EXPECT_FALSE(IsCommand({"-help"}));
}

// Each --set with what it stores: text as REG_SZ, Booleans as REG_DWORD, in the form the window
// would store it.
TEST_F(CommandLineTest, StoresGoodValuesAsTheWindowWould)
{
    const std::string folder = existing_.Path();
    const struct {
        std::vector<std::string> assignments;
        std::string name;
        registry::Value stored;
    } cases[] = {
        {{"Groups=weather,GEO"}, "Groups", TextData("Geo,Weather")},
        {{"Groups=GPS-ops Weather,gps-OPS"}, "Groups", TextData("GPS-ops,Weather")},
        {{"Groups="}, "Groups", TextData("")},
        // A caption with blanks is quoted, as comma text quotes it.
        {{"Groups=\"oneweb (OPERATOR data)\",stations"},
         "Groups",
         TextData("Stations,\"OneWeb (operator data)\"")},
        {{"MoreGroups=iridium-33-debris sup:starlink"},
         "MoreGroups",
         TextData("iridium-33-debris sup:starlink")},
        {{"MyFavourites=43689,25544, A1357,25544,"},
         "MyFavourites",
         TextData("25544,43689,101357")},
        {{"UseEumetsat=0"}, "UseEumetsat", DwordData(0)},
        {{"alpha5groups=1"}, "Alpha5Groups", DwordData(1)},
        {{"SaveGroupPath=" + folder}, "SaveGroupPath", TextData(folder)},
        {{"HistoricPath="}, "HistoricPath", TextData("")},
        {{"FavouritesFilename=Mine.tle"}, "FavouritesFilename", TextData("Mine.tle")},
        {{"ElementsHost=127.0.0.1:8080"}, "ElementsHost", TextData("127.0.0.1:8080")},
        {{"SecondaryHost=http://tle-cache.example:8080"},
         "SecondaryHost",
         TextData("http://tle-cache.example:8080")},
        {{"ElementsFormat=TLE"}, "ElementsFormat", TextData("tle")},
        {{"StaleAfterDays=30"}, "StaleAfterDays", TextData("30")},
        {{"Proxy=http://user:secret@proxy.example:3128"},
         "Proxy",
         TextData("http://user:secret@proxy.example:3128")},
        // A password holds any character as typed; libcurl's other proxy kinds and no scheme.
        {{"Proxy=http://alice:p/a@ss w:d@10.0.0.1:8080/"},
         "Proxy",
         TextData("http://alice:p/a@ss w:d@10.0.0.1:8080/")},
        {{"Proxy=SOCKS5H://[::1]:1080"}, "Proxy", TextData("SOCKS5H://[::1]:1080")},
        {{"Proxy=proxy.example:3128"}, "Proxy", TextData("proxy.example:3128")},
        {{"Proxy="}, "Proxy", TextData("")},
        {{"FavouritesFilename=My favourites..tle"},
         "FavouritesFilename",
         TextData("My favourites..tle")},
        {{"Groups=Stations", "Groups=Amateur"}, "Groups", TextData("Amateur")},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"--set"};
        arguments.insert(arguments.end(), c.assignments.begin(), c.assignments.end());
        const Answer answer = Run(arguments);
        EXPECT_EQ(answer.status, 0) << c.assignments.front() << ": " << answer.err;
        EXPECT_EQ(answer.err, "");
        EXPECT_EQ(Stored(c.name), Describe(c.stored)) << c.assignments.front();
    }
}

// Every wrong name or value is named in one line, with status 2, and leaves the settings file
// exactly as it was, the good values given with it included.
TEST_F(CommandLineTest, RefusesWrongNamesAndValuesAndStoresNothing)
{
    ASSERT_EQ(Run({"--set", "Groups=Weather", "UseEumetsat=1"}).status, 0);
    const std::string before = HiveBytes();
    const std::string captions = [] {
        std::string all;
        for (const GroupEntry& group : GroupTable)
            all += (all.empty() ? "" : ", ") + std::string(group.caption);
        return all;
    }();
    const std::string manyNames = [] {
        std::string names;
        for (int i = 0; i <= 100; ++i)
            names += "g" + std::to_string(i) + ",";
        return names;
    }();
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--set", "Colour=red"}, "no setting named \"Colour\" (Orvane --settings lists them)"},
        {{"--set", "Groups=Stations,Iridum"},
         "Groups: no group \"Iridum\"; the groups are " + captions},
        {{"--set", "MoreGroups=iridium-33-debris,a/b"}, "MoreGroups: \"a/b\" is no group name"},
        {{"--set", "MoreGroups=" + std::string(40, 'a') + "b"},
         "MoreGroups: \"" + std::string(40, 'a') +
             "...\" (41 characters) is longer than 40 "
             "characters"},
        {{"--set", "MoreGroups=" + manyNames},
         "MoreGroups: 101 names, more than the 100 a run may ask"},
        {{"--set", "MyFavourites=25544,899"},
         "MyFavourites: \"899\" is not a catalogue number from 900 to 339999"},
        {{"--set", "MyFavourites=2554a"},
         "MyFavourites: \"2554a\" is not a catalogue number from 900 to 339999"},
        {{"--set", "UseEumetsat=yes"}, "UseEumetsat: \"yes\" is neither 0 nor 1"},
        {{"--set", "SaveGroupPath=/no/such/folder"},
         "SaveGroupPath: \"/no/such/folder\" is not an existing folder"},
        {{"--set", "HistoricPath=historic"}, "HistoricPath: \"historic\" is not a whole path"},
        {{"--set", "ElementsHost=ftp://celestrak.org"},
         "ElementsHost: \"ftp://celestrak.org\" cannot be used: only http:// and https:// can be "
         "asked"},
        {{"--set", "ElementsFormat=xml"}, "ElementsFormat: \"xml\" is neither csv nor tle"},
        {{"--set", "StaleAfterDays=0"},
         "StaleAfterDays: \"0\" is not a whole number of days from 1 to 36500"},
        {{"--set", "StaleAfterDays=14.5"},
         "StaleAfterDays: \"14.5\" is not a whole number of days from 1 to 36500"},
        {{"--set", "FavouritesFilename=a\nb"}, "FavouritesFilename: a value is one line of text"},
        // The favourites file must stay in the group folder.
        {{"--set", "FavouritesFilename=../MyFavourites.tle"},
         "FavouritesFilename: \"../MyFavourites.tle\" is not a file name alone (the file lies in "
         "the group folder)"},
        {{"--set", "FavouritesFilename=C:Mine.tle"},
         "FavouritesFilename: \"C:Mine.tle\" is not a file name alone (the file lies in the "
         "group folder)"},
        {{"--set", "FavouritesFilename=.."},
         "FavouritesFilename: \"..\" is not a file name alone (the file lies in the group "
         "folder)"},
        {{"--set", "FavouritesFilename=sub\\Mine.tle"},
         "FavouritesFilename: \"sub\\Mine.tle\" is not a file name alone (the file lies in the "
         "group folder)"},
        // An empty value would only stand for the default.
        {{"--set", "ElementsHost="},
         "ElementsHost: cannot be empty; its default is \"celestrak.org\""},
        {{"--set", "FavouritesFilename="},
         "FavouritesFilename: cannot be empty; its default is \"MyFavourites.tle\""},
        {{"--set", "UseEumetsat="}, "UseEumetsat: cannot be empty; its default is \"1\""},
        {{"--set", "ElementsFormat="}, "ElementsFormat: cannot be empty; its default is \"csv\""},
        {{"--set", "Proxy=notaurl"},
         "Proxy: \"notaurl\" is not a proxy address: a host and its port are expected "
         "(http://host:port, a login optional: http://user:password@host:port)"},
        {{"--set", "Proxy=http://proxy.example:3128/cache"},
         "Proxy: \"http://proxy.example:3128/cache\" is not a proxy address: a host and its port "
         "are expected (http://host:port, a login optional: http://user:password@host:port)"},
        {{"--set", "Proxy=ftp://proxy.example:21"},
         "Proxy: \"ftp://proxy.example:21\" cannot be used: a proxy is asked by http://, "
         "https://, socks4://, socks4a://, socks5:// or socks5h://"},
        // A refused address is told without its login.
        {{"--set", "Proxy=ftp://alice:pa/ss@proxy.example:21"},
         "Proxy: \"ftp://proxy.example:21\" cannot be used: a proxy is asked by http://, "
         "https://, socks4://, socks4a://, socks5:// or socks5h://"},
        {{"--set", "Proxy=http://alice:pa/ss@proxy.example"},
         "Proxy: \"http://proxy.example\" is not a proxy address: a host and its port are "
         "expected (http://host:port, a login optional: http://user:password@host:port)"},
        {{"--set", "Groups=Amateur", "Alpha5Groups=2"}, "Alpha5Groups: \"2\" is neither 0 nor 1"},
        {{"--set", "Groups"}, "\"Groups\" is not Name=Value"},
        {{"--set"}, "--set needs Name=Value"},
        {{"--get"}, "--get takes one name (Orvane --help)"},
        {{"--get", "Colour"}, "no setting named \"Colour\" (Orvane --settings lists them)"},
        {{"--settings", "Groups"}, "--settings takes no argument (Orvane --help)"},
        {{"--sets", "Groups=Weather"},
         "unknown command \"--sets\" (Orvane --help lists the commands)"},
    };
    for (const auto& c : cases) {
        const Answer answer = Run(c.arguments);
        EXPECT_EQ(answer.status, 2) << c.error;
        EXPECT_EQ(answer.err, "Orvane: " + c.error + "\n");
        EXPECT_EQ(answer.out, "");
        EXPECT_EQ(HiveBytes(), before) << c.error;
    }
}

TEST_F(CommandLineTest, GetsAndListsTheValuesWithTheirDefaults)
{
    EXPECT_EQ(Run({"--get", "MyFavourites"}).out, "25544,43689\n");
    ASSERT_EQ(Run({"--set", "Groups=Weather,Stations", "UseEumetsat=0"}).status, 0);
    EXPECT_EQ(Run({"--get", "groups"}).out, "Stations,Weather\n");

    const Answer listed = Run({"--settings"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.err, "");
    std::string expected;
    for (const SettingDefinition& setting : SettingsTable) {
        const std::string name(setting.valueName);
        const bool stored = name == "Groups" || name == "UseEumetsat";
        const std::string value = name == "Groups"        ? "Stations,Weather"
                                  : name == "UseEumetsat" ? "0"
                                                          : std::string(setting.defaultValue);
        expected += "# " + name + ": " + (stored ? "stored" : "not stored") +
                    (setting.scope == SettingScope::ReadOnly ? ", not in the window" : "") +
                    ", default \"" + std::string(setting.defaultValue) + "\"\n" + name + "=" +
                    value + "\n";
    }
    EXPECT_EQ(listed.out, expected);
    EXPECT_NE(listed.out.find("# ElementsHost: not stored, not in the window, default "
                              "\"celestrak.org\"\nElementsHost=celestrak.org\n"),
              std::string::npos);
}

// A value emptied by hand (regedit) is shown as what the program uses instead: the default where
// the empty value stands for it, the empty list where it is one.
TEST_F(CommandLineTest, ListsTheValueInEffectForAnEmptiedValue)
{
    for (const char* name :
         {"ElementsHost", "ElementsFormat", "FavouritesFilename", "MyFavourites"})
        StoreValue(registry::Hive::CurrentUser, SettingsKey, name, TextData(""));

    const std::string listed = Run({"--settings"}).out;
    for (const char* line : {"\nElementsHost=celestrak.org\n", "\nElementsFormat=csv\n",
                             "\nFavouritesFilename=MyFavourites.tle\n", "\nMyFavourites=\n"})
        EXPECT_NE(listed.find(line), std::string::npos) << line << " not in\n" << listed;
    EXPECT_EQ(Run({"--get", "ElementsHost"}).out, "celestrak.org\n");
}

// As in the window: a file that cannot be read as an export is reported, its values are the
// defaults, and it is never written over.
TEST_F(CommandLineTest, NeverWritesOverASettingsFileItCannotRead)
{
    const std::string file = folder_.HiveFile(registry::Hive::CurrentUser);
    platform::WriteFileAtomically(file, "not an export\r\n");

    const Answer set = Run({"--set", "Groups=Weather"});
    EXPECT_EQ(set.status, 1);
    EXPECT_NE(set.err.find("is not a regedit export: line 1"), std::string::npos) << set.err;
    EXPECT_EQ(platform::ReadWholeFile(file), "not an export\r\n");

    // The problem was told once in this process, as the window tells it once.
    EXPECT_EQ(Run({"--get", "FavouritesFilename"}).out, "MyFavourites.tle\n");
}

TEST_F(CommandLineTest, ShowsTheVersionAndTheHelp)
{
    EXPECT_EQ(Run({"--version"}).out, "Orvane " + platform::ProgramFileVersion() + "\n");
    for (const char* help : {"--help", "/?", "-?", "-h", "/h"}) {
        const Answer answer = Run({help});
        EXPECT_EQ(answer.status, 0);
        for (const char* command : {"/AUTO", "--settings", "--get Name", "--set Name=Value"})
            EXPECT_NE(answer.out.find(command), std::string::npos) << command;
    }
}

// A setting added to the table is also explained where a user looks for it.
TEST_F(CommandLineTest, HelpAndManualPageNameEverySetting)
{
    const std::string help = Run({"--help"}).out;
    const std::string manual = platform::ReadWholeFile(ORVANE_MANUAL_PAGE);
    for (const SettingDefinition& setting : SettingsTable) {
        const std::string name(setting.valueName);
        EXPECT_NE(help.find(name), std::string::npos) << name;
        EXPECT_NE(manual.find("\n.B " + name + "\n"), std::string::npos) << name;
    }
}

} // namespace
} // namespace orvane::test
