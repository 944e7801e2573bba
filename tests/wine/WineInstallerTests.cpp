// The Windows installer as users run it, silently (/S) and with its windows, in a throw-away Wine
// prefix: what it installs and registers, what it tells the user when the task cannot be
// registered, the installed program's automatic run, an upgrade over an older version and the
// uninstaller. Wine's Task Scheduler keeps a task's name, description and settings but
// neither its triggers nor its actions: the task file and the exit codes are checked here, the
// definition itself by the task definition tests.
#include "WineSupport.h"

#include "platform/Process.h"
#include "support/HttpTestServer.h"
#include "support/ScopedVariable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

const std::string UninstallKey =
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvane";
const std::string SettingsKey = "HKCU\\Software\\Brenmoor\\Orvane";
const std::string OlderVersion = ORVANE_OLDER_VERSION;
const std::string TaskFile = "C:\\windows\\system32\\tasks\\Orvane";
const std::string Schtasks = "C:\\windows\\system32\\schtasks.exe";

// The files an installation holds, licences aside.
const std::set<std::string> InstalledFiles = {"Orvane-task.xml", "Orvane.exe", "README.txt",
                                              "Uninstall.exe",   "curl.exe",   "licences"};

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// UTF-16 text as Windows keeps it in files such as shortcuts.
std::string Utf16(const std::string& ascii)
{
    std::string wide;
    for (const char ch : ascii) {
        wide += ch;
        wide += '\0';
    }
    return wide;
}

// Wine's schtasks registers whatever it is given: in its place a stand-in that fails as Windows'
// own does, until the end of the scope.
class FailingSchtasks {
public:
    explicit FailingSchtasks(std::string path)
        : path_(std::move(path)),
          overrides_("WINEDLLOVERRIDES",
                     (std::string(std::getenv("WINEDLLOVERRIDES")) + ";schtasks.exe=n").c_str())
    {
        fs::copy_file(path_, saved_.Path() + "/schtasks.exe");
        fs::copy_file(ORVANE_FAILING_SCHTASKS, path_, fs::copy_options::overwrite_existing);
    }
    ~FailingSchtasks()
    {
        fs::copy_file(saved_.Path() + "/schtasks.exe", path_, fs::copy_options::overwrite_existing);
    }
    FailingSchtasks(const FailingSchtasks&) = delete;
    FailingSchtasks& operator=(const FailingSchtasks&) = delete;

private:
    std::string path_;
    TempDir saved_;
    // Wine starts its own schtasks, whatever file is there, unless told otherwise.
    ScopedVariable overrides_;
};

class WineInstaller : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prefix_ = std::make_unique<WinePrefix>();
        ASSERT_EQ(Wine({"cmd", "/c", "exit"}).status, 0);
        localAppData_ = WindowsVariable("LOCALAPPDATA");
        appData_ = WindowsVariable("APPDATA");
        ASSERT_TRUE(localAppData_.starts_with("C:\\")) << localAppData_;
    }

    static void TearDownTestSuite() { prefix_.reset(); }

    // Each test starts from a prefix where nothing was ever installed.
    ~WineInstaller() override
    {
        fs::current_path("/");
        for (const std::string& path : {ProgramFolder(), DataFolder(), Shortcut(), TaskFile})
            fs::remove_all(Unix(path));
        RegDelete(UninstallKey);
        RegDelete("HKCU\\Software\\Brenmoor");
    }

    static std::string Unix(const std::string& windowsPath)
    {
        return prefix_->UnixPath(windowsPath);
    }
    static std::string ProgramFolder() { return localAppData_ + "\\Programs\\Orvane"; }
    static std::string DataFolder() { return localAppData_ + "\\Orvane"; }
    static std::string Shortcut()
    {
        return appData_ + "\\Microsoft\\Windows\\Start Menu\\Programs\\Orvane.lnk";
    }

    static int Install(const std::string& installer) { return Wine({installer, "/S"}).status; }

    // The silent uninstaller hands over to a copy of itself and returns at once: its exit code,
    // once that copy has removed the program or given up.
    static int Uninstall()
    {
        const int status = Wine({ProgramFolder() + "\\Uninstall.exe", "/S"}).status;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (fs::exists(Unix(ProgramFolder())) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return status;
    }

    static void ExpectTheTaskRegistered()
    {
        const std::string task = ReadBytes(Unix(TaskFile));
        // Wine keeps what it understands of the definition that was given to schtasks.
        EXPECT_NE(task.find("Refreshes the satellite element sets with Orvane every eight hours."),
                  std::string::npos)
            << task;
        EXPECT_NE(task.find("<StartWhenAvailable>true</StartWhenAvailable>"), std::string::npos);
    }

    static inline std::unique_ptr<WinePrefix> prefix_;
    static inline std::string localAppData_;
    static inline std::string appData_;
};

TEST_F(WineInstaller, SilentInstallGivesTheProgramItsEntriesTaskAndDataFolder)
{
    ASSERT_EQ(Install(ORVANE_WINDOWS_INSTALLER), 0);

    EXPECT_EQ(NamesIn(Unix(ProgramFolder())), InstalledFiles);
    EXPECT_EQ(NamesIn(Unix(ProgramFolder() + "\\licences")), (std::set<std::string>{"Qt", "curl"}));
    EXPECT_EQ(ReadBytes(Unix(ProgramFolder() + "\\Orvane-task.xml")),
              ReadBytes(ORVANE_TASK_DEFINITION));

    // The Start-menu entry starts the program in the data folder, with the program's icon.
    const std::string shortcut = ReadBytes(Unix(Shortcut()));
    ASSERT_FALSE(shortcut.empty()) << Shortcut();
    for (const std::string& path : {ProgramFolder() + "\\Orvane.exe", DataFolder()})
        EXPECT_NE(shortcut.find(Utf16(path)), std::string::npos) << path;

    const std::string uninstaller = ProgramFolder() + "\\Uninstall.exe";
    const std::string quoted = '"' + uninstaller + '"';
    const std::vector<std::pair<std::string, RegValue>> entry = {
        {"DisplayName", {"REG_SZ", "Orvane"}},
        {"DisplayVersion", {"REG_SZ", ORVANE_VERSION}},
        {"Publisher", {"REG_SZ", "Brenmoor"}},
        {"DisplayIcon", {"REG_SZ", ProgramFolder() + "\\Orvane.exe,0"}},
        {"InstallLocation", {"REG_SZ", ProgramFolder()}},
        {"UninstallString", {"REG_SZ", quoted}},
        {"QuietUninstallString", {"REG_SZ", quoted + " /S"}},
        {"NoModify", {"REG_DWORD", "0x1"}},
        {"NoRepair", {"REG_DWORD", "0x1"}},
    };
    for (const auto& [name, value] : entry)
        EXPECT_EQ(RegQuery(UninstallKey, name), value) << name;
    ASSERT_TRUE(RegQuery(UninstallKey, "EstimatedSize"));
    EXPECT_GT(std::stoul(RegQuery(UninstallKey, "EstimatedSize")->data, nullptr, 16), 1000u)
        << "in KiB";

    ExpectTheTaskRegistered();
    // The task's working folder: a task whose folder is missing does not start.
    EXPECT_TRUE(fs::is_directory(Unix(DataFolder())));
    for (const char* value : {"SaveGroupPath", "HistoricPath"})
        EXPECT_EQ(RegQuery(SettingsKey, value), (RegValue{"REG_SZ", DataFolder() + "\\"})) << value;
}

// Without the task nothing refreshes the element sets, so the user learns why it is missing and
// how to register it by hand; a silent install still ends by itself.
TEST_F(WineInstaller, TellsTheUserWhenTheTaskCannotBeRegistered)
{
    const FailingSchtasks schtasks(Unix(Schtasks));

    EXPECT_EQ(Install(ORVANE_WINDOWS_INSTALLER), 2);
    EXPECT_EQ(NamesIn(Unix(ProgramFolder())), InstalledFiles);

    const Output shown =
        Wine({ORVANE_CLICK_THROUGH_INSTALLER, WindowsPath(ORVANE_WINDOWS_INSTALLER)});
    EXPECT_EQ(shown.status, 2);
    for (const std::string& words :
         {std::string("The scheduled task that refreshes the element sets every eight hours "
                      "could not be registered."),
          std::string("ERROR: The task XML is malformed. (1,2)::ERROR: incorrect document syntax"),
          "schtasks /Create /XML \"" + ProgramFolder() + "\\Orvane-task.xml\" /TN Orvane"})
        EXPECT_NE(shown.text.find(words), std::string::npos) << words << "\nin:\n" << shown.text;
    EXPECT_FALSE(fs::exists(Unix(TaskFile)));
}

// The program itself takes a folder a sibling program offers when nothing is stored: the installer
// stores the data folder only where no sibling offers a folder that exists.
TEST_F(WineInstaller, InstallLeavesTheFolderToASiblingProgramThatOffersOne)
{
    TempDir sibling;
    RegAdd("HKCU\\Software\\Brenmoor\\Corvath", "TwoLineDataPath",
           WindowsPath(sibling.Path()) + "\\");
    RegAdd("HKCU\\Software\\Brenmoor\\Lunderby", "HistoricDataPath", "C:\\gone\\");

    ASSERT_EQ(Install(ORVANE_WINDOWS_INSTALLER), 0);

    EXPECT_EQ(RegQuery(SettingsKey, "SaveGroupPath"), std::nullopt);
    EXPECT_EQ(RegQuery(SettingsKey, "HistoricPath"), (RegValue{"REG_SZ", DataFolder() + "\\"}));
}

// As the task starts it: /AUTO, in the data folder.
TEST_F(WineInstaller, InstalledProgramRunsAutomaticallyAndWritesIntoTheDataFolder)
{
    ASSERT_EQ(Install(ORVANE_WINDOWS_INSTALLER), 0);
    HttpTestServer elements{TestScheme::Http}; // named in the host value: see WineProgramTests
    const std::string activeList = ActiveList();
    const std::string stations = activeList.substr(0, 168 * 20);
    elements.Serve(ActivePath, activeList);
    elements.Serve(StationsPath, stations);
    RegAdd(SettingsKey, "ElementsHost", "http://" + elements.HostPort());
    RegAdd(SettingsKey, "Groups", "Stations");
    const std::string data = Unix(DataFolder()) + "/";

    fs::current_path(data);
    EXPECT_EQ(platform::RunAndWait(ORVANE_WINE, {ProgramFolder() + "\\Orvane.exe", "/AUTO"},
                                   platform::ShowHidden, 180'000),
              0);

    const std::vector<std::string> messages = LoggedMessages(data + "Orvane.log");
    ASSERT_FALSE(messages.empty()) << "no Orvane.log in " << data;
    EXPECT_EQ(messages.front(), "Program start (auto)");
    for (const std::string& message : messages)
        EXPECT_FALSE(message.starts_with("*** ")) << message;
    EXPECT_EQ(ReadBytes(data + "ActiveSatellites.List"), activeList);
    EXPECT_EQ(ReadBytes(data + "stations.tle"), stations);
    EXPECT_TRUE(ReadBytes(data + "MyFavourites.tle").starts_with("ISS (ZARYA)\r\n"));
    EXPECT_EQ(NamesIn(Unix(ProgramFolder())), InstalledFiles);
}

TEST_F(WineInstaller, UpgradeOverAnOlderVersionKeepsTheSettingsFilesAndTask)
{
    ASSERT_EQ(Install(ORVANE_OLDER_INSTALLER), 0);
    ASSERT_EQ(RegQuery(UninstallKey, "DisplayVersion"), (RegValue{"REG_SZ", OlderVersion}));
    // What the user changed since.
    const std::string groups = "Z:\\tmp\\elements\\";
    RegAdd(SettingsKey, "SaveGroupPath", groups);
    RegAdd(SettingsKey, "Groups", "Stations,Weather");
    WriteBytes(Unix(DataFolder() + "\\ISS.txt"), Lines("25544", ActiveEpoch));

    ASSERT_EQ(Install(ORVANE_WINDOWS_INSTALLER), 0);

    EXPECT_EQ(RegQuery(UninstallKey, "DisplayVersion"), (RegValue{"REG_SZ", ORVANE_VERSION}));
    EXPECT_EQ(NamesIn(Unix(ProgramFolder())), InstalledFiles);
    EXPECT_EQ(RegQuery(SettingsKey, "SaveGroupPath"), (RegValue{"REG_SZ", groups}));
    EXPECT_EQ(RegQuery(SettingsKey, "HistoricPath"), (RegValue{"REG_SZ", DataFolder() + "\\"}));
    EXPECT_EQ(RegQuery(SettingsKey, "Groups"), (RegValue{"REG_SZ", "Stations,Weather"}));
    EXPECT_EQ(ReadBytes(Unix(DataFolder() + "\\ISS.txt")), Lines("25544", ActiveEpoch));
    ExpectTheTaskRegistered();
}

// A silent upgrade offers the choice as it was made: it must not bring back a task the user
// unticked, and unticked it removes one.
TEST_F(WineInstaller, UpgradeLeavesOutTheTaskWhenItWasUnticked)
{
    ASSERT_EQ(Install(ORVANE_OLDER_INSTALLER), 0);
    ASSERT_TRUE(fs::exists(Unix(TaskFile)));
    RegAdd(UninstallKey, "ScheduledRefresh", "0", View::Native, "REG_DWORD");

    ASSERT_EQ(Install(ORVANE_WINDOWS_INSTALLER), 0);

    EXPECT_FALSE(fs::exists(Unix(TaskFile)));
    EXPECT_EQ(RegQuery(UninstallKey, "ScheduledRefresh"), (RegValue{"REG_DWORD", "0x0"}));
    EXPECT_EQ(RegQuery(UninstallKey, "DisplayVersion"), (RegValue{"REG_SZ", ORVANE_VERSION}));
}

TEST_F(WineInstaller, UninstallRemovesTheProgramEntriesAndTaskAndKeepsTheUsersFilesAndSettings)
{
    ASSERT_EQ(Install(ORVANE_WINDOWS_INSTALLER), 0);
    RegAdd(SettingsKey, "Groups", "Stations");
    RegAdd("HKCU\\Software\\Brenmoor\\App Paths", "Orvane", ProgramFolder() + "\\Orvane.exe");
    const std::vector<std::string> files = {"stations.tle", "MyFavourites.tle", "Orvane.log",
                                            "ActiveSatellites.List", "ISS.txt"};
    for (const std::string& file : files)
        WriteBytes(Unix(DataFolder() + "\\" + file), file);

    EXPECT_EQ(Uninstall(), 0);

    EXPECT_FALSE(fs::exists(Unix(ProgramFolder())));
    EXPECT_FALSE(fs::exists(Unix(Shortcut())));
    EXPECT_FALSE(fs::exists(Unix(TaskFile)));
    EXPECT_EQ(RegQuery(UninstallKey, "DisplayName"), std::nullopt);
    for (const std::string& file : files)
        EXPECT_EQ(ReadBytes(Unix(DataFolder() + "\\" + file)), file);
    EXPECT_EQ(RegQuery(SettingsKey, "Groups"), (RegValue{"REG_SZ", "Stations"}));
    EXPECT_EQ(RegQuery(SettingsKey, "SaveGroupPath"), (RegValue{"REG_SZ", DataFolder() + "\\"}));
    EXPECT_TRUE(RegQuery("HKCU\\Software\\Brenmoor\\App Paths", "Orvane"));
}

} // namespace
} // namespace orvane::test
