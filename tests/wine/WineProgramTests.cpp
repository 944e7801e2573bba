// Orvane.exe as users get it, unpacked from the Windows zip with curl.exe beside it, started under
// Wine as a scheduler starts it: its settings in the real Wine registry of a throw-away prefix, the
// element-set service played by a local HTTP server and the secondary service by a local HTTPS
// server reached by the name localhost.
#include "WineSupport.h"

#include "platform/Process.h"
#include "support/HttpTestServer.h"
#include "support/ScopedVariable.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

const std::string WeatherPath = "/NORAD/elements/gp.php?GROUP=weather&FORMAT=csv";
const std::string MetopPath = "/tle/data_out/latest_m03_tle.txt";

constexpr std::string_view HistoricEpoch = "24181.50000000";
constexpr std::string_view SecondaryEpoch = "26166.25000000";

constexpr int RunLimitMs = 180'000;

const std::string UserKey = "HKCU\\Software\\Brenmoor\\";

// A folder under base, created, in the form the program stores folders: with a final delimiter.
std::string Folder(const TempDir& base, const std::string& name)
{
    fs::create_directories(base.File(name));
    return base.File(name) + "/";
}

class WineProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prefix_ = std::make_unique<WinePrefix>();
        ASSERT_EQ(Wine({"cmd", "/c", "exit"}).status, 0);

        program_ = std::make_unique<TempDir>();
        fs::current_path(program_->Path());
        ASSERT_EQ(platform::RunAndWait(ORVANE_CMAKE, {"-E", "tar", "xf", ORVANE_WINDOWS_ZIP},
                                       platform::ShowHidden, 60'000),
                  0);
        programFolder_ = program_->File(fs::path(ORVANE_WINDOWS_ZIP).stem().string());
    }

    static void TearDownTestSuite()
    {
        fs::current_path("/");
        program_.reset();
        prefix_.reset();
    }

    WineProgram()
        : groups_(Folder(temp_, "groups")), historic_(Folder(temp_, "historic")),
          work_(Folder(temp_, "work"))
    {
        elements_.Serve(ActivePath, activeList_);
    }

    ~WineProgram() override { fs::current_path("/"); }

    // The program of the zip, or a copy of it under another name beside it.
    static std::string Program(const std::string& fileName = "Orvane.exe")
    {
        const std::string program = programFolder_ + "/" + fileName;
        if (!fs::exists(program))
            fs::copy_file(programFolder_ + "/Orvane.exe", program);
        return program;
    }

    // Its exit status, or -1 when it did not end by itself in time.
    int Run(const std::string& program, const std::vector<std::string>& arguments) const
    {
        fs::current_path(work_);
        std::vector<std::string> command = {program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return platform::RunAndWait(ORVANE_WINE, command, platform::ShowHidden, RunLimitMs);
    }

    // Settings for a run of the group Stations alone, without favourites, whose answer (returned)
    // comes after delay: the request a test waits on.
    std::string SetUpSlowStationsRun(std::chrono::seconds delay)
    {
        TestAnswer stations;
        stations.body = activeList_.substr(0, 168 * 20);
        stations.delay = delay;
        elements_.Answer(StationsPath, stations);
        const std::string settings = UserKey + "Orvane";
        RegAdd(settings, "ElementsHost", "http://" + elements_.HostPort());
        RegAdd(settings, "SecondaryHost", "127.0.0.1:1");
        RegAdd(settings, "Groups", "Stations");
        RegAdd(settings, "SaveGroupPath", WindowsPath(groups_));
        RegAdd(settings, "HistoricPath", WindowsPath(historic_));
        RegAdd(settings, "MyFavourites", "");
        return stations.body;
    }

    void ExpectAGoodRunLogged(const std::string& folder) const
    {
        const std::vector<std::string> messages = LoggedMessages(folder + "Orvane.log");
        ASSERT_FALSE(messages.empty()) << "no Orvane.log in " << folder;
        EXPECT_EQ(messages.front(), "Program start (auto)");
        EXPECT_EQ(messages.back(), "Program close");
        for (const std::string& message : messages)
            EXPECT_FALSE(message.starts_with("*** ")) << message;
    }

    static inline std::unique_ptr<WinePrefix> prefix_;
    static inline std::unique_ptr<TempDir> program_;
    static inline std::string programFolder_;

    const std::string activeList_ = ActiveList();
    TempDir temp_;
    const std::string groups_;
    const std::string historic_;
    const std::string work_;
    // Plain HTTP, named so in the host value: Schannel under Wine matches no certificate for
    // 127.0.0.1, and the HTTPS path is the secondary source's below (localhost).
    HttpTestServer elements_{TestScheme::Http};
};

// For those who take the zip and create the task themselves, as its README explains.
TEST_F(WineProgram, CarriesTheScheduledTaskDefinition)
{
    EXPECT_EQ(ReadBytes(programFolder_ + "/Orvane-task.xml"), ReadBytes(ORVANE_TASK_DEFINITION));
}

TEST_F(WineProgram, AutomaticRunUpdatesEveryFileThroughBothServicesAndStoresItsSettings)
{
    TestCertificateAuthority authority;
    HttpTestServer secondary(authority.ServerCertificatePath(), authority.ServerKeyPath());
    // Group answers must be larger than a small error page to be saved.
    const std::string stations = activeList_.substr(0, 168 * 20);
    const std::string weather = activeList_.substr(168 * 20, 168 * 20);
    elements_.Serve(StationsPath, stations);
    elements_.Serve(WeatherPath, weather);
    secondary.Serve(MetopPath, Lines("43689", SecondaryEpoch));

    const std::string settings = UserKey + "Orvane";
    RegAdd(settings, "ElementsHost", "http://" + elements_.HostPort());
    RegAdd(settings, "SecondaryHost", "localhost:" + std::to_string(secondary.Port()));
    RegAdd(settings, "Groups", "Stations,Weather");
    RegAdd(settings, "SaveGroupPath", WindowsPath(groups_));
    RegAdd(settings, "HistoricPath", WindowsPath(historic_));
    RegAdd(settings, "MyFavourites", "25544,43689");
    WriteBytes(historic_ + "ISS.txt", Lines("25544", HistoricEpoch));
    WriteBytes(historic_ + "METOP-C.txt", Lines("43689", HistoricEpoch));
    const std::string program = Program();

    ASSERT_EQ(Run(program, {"/AUTO"}), 0);

    ExpectAGoodRunLogged(groups_);
    const std::vector<std::string> messages = LoggedMessages(groups_ + "Orvane.log");
    for (const char* expected : {"Active List downloaded", "Favourites saved",
                                 "CelesTrak update iss.txt", "EUMETSAT update metop-c.txt"})
        EXPECT_NE(std::find(messages.begin(), messages.end(), expected), messages.end())
            << expected;

    EXPECT_EQ(ReadBytes(work_ + "ActiveSatellites.List"), activeList_);
    EXPECT_EQ(ReadBytes(groups_ + "stations.tle"), stations);
    EXPECT_EQ(ReadBytes(groups_ + "weather.tle"), weather);
    EXPECT_EQ(ReadBytes(groups_ + "MyFavourites.tle"),
              "ISS (ZARYA)\r\n" + Lines("25544", ActiveEpoch) + "METOP-C\r\n" +
                  Lines("43689", ActiveEpoch));
    EXPECT_EQ(ReadBytes(historic_ + "ISS.txt"),
              Lines("25544", HistoricEpoch) + Lines("25544", ActiveEpoch));
    EXPECT_EQ(ReadBytes(historic_ + "METOP-C.txt"),
              Lines("43689", HistoricEpoch) + Lines("43689", SecondaryEpoch));
    EXPECT_EQ(secondary.RequestCount(MetopPath), 1);
    EXPECT_FALSE(FileExists(work_ + "latest_m03_tle.txt"));

    const std::vector<std::pair<std::string, RegValue>> stored = {
        {"Groups", {"REG_SZ", "Stations,Weather"}},
        {"SaveGroupPath", {"REG_SZ", WindowsPath(groups_)}},
        {"HistoricPath", {"REG_SZ", WindowsPath(historic_)}},
        {"FavouritesFilename", {"REG_SZ", "MyFavourites.tle"}},
        {"MyFavourites", {"REG_SZ", "25544,43689"}},
        {"UseEumetsat", {"REG_DWORD", "0x1"}},
    };
    for (const auto& [name, value] : stored)
        EXPECT_EQ(RegQuery(settings, name), value) << name;
    EXPECT_EQ(RegQuery(UserKey + "App Paths", "Orvane"),
              (RegValue{"REG_SZ", WindowsPath(program)}));
}

class WineProgramWithSiblings : public WineProgram {
protected:
    ~WineProgramWithSiblings() override
    {
        RegDelete(UserKey + "Corvath");
        RegDelete(UserKey + "Lunderby");
    }
};

TEST_F(WineProgramWithSiblings, FirstStartTakesFoldersAndFavouritesFromTheSiblingPrograms)
{
    RegAdd(UserKey + "Corvath", "TwoLineDataPath", WindowsPath(groups_));
    RegAdd(UserKey + "Lunderby", "HistoricDataPath", WindowsPath(historic_));
    RegAdd(UserKey + "Lunderby", "MyFavourites", "25544");
    // A copy under a name of its own has settings of its own: only the host of the service here.
    const std::string settings = UserKey + "Newcomer";
    RegAdd(settings, "ElementsHost", "http://" + elements_.HostPort());
    WriteBytes(historic_ + "ISS.txt", Lines("25544", HistoricEpoch));
    const std::string program = Program("Newcomer.exe");

    ASSERT_EQ(Run(program, {"-auto"}), 0);

    ExpectAGoodRunLogged(groups_);
    EXPECT_EQ(ReadBytes(groups_ + "MyFavourites.tle"),
              "ISS (ZARYA)\r\n" + Lines("25544", ActiveEpoch));
    EXPECT_TRUE(ReadBytes(historic_ + "ISS.txt").ends_with(Lines("25544", ActiveEpoch)));
    EXPECT_EQ(RegQuery(settings, "SaveGroupPath"), (RegValue{"REG_SZ", WindowsPath(groups_)}));
    EXPECT_EQ(RegQuery(settings, "HistoricPath"), (RegValue{"REG_SZ", WindowsPath(historic_)}));
    EXPECT_EQ(RegQuery(settings, "MyFavourites"), (RegValue{"REG_SZ", "25544"}));
    EXPECT_EQ(RegQuery(UserKey + "App Paths", "Newcomer"),
              (RegValue{"REG_SZ", WindowsPath(program)}));
}

const std::string MachineKey = "HKLM\\Software\\Quillanor";

class WineOemProgram : public WineProgram {
protected:
    ~WineOemProgram() override
    {
        RegDelete(MachineKey, View::Bits32);
        RegDelete(MachineKey, View::Bits64);
    }
};

// The OEM edition is a 32-bit program whose installer writes its machine-wide settings into the
// 32-bit view; the 64-bit build must find them there, or it would ask the real service.
TEST_F(WineOemProgram, KeepsItsSettingsInTheMachineWide32BitView)
{
    const std::string settings = MachineKey + "\\haldorin";
    RegAdd(settings, "ElementsHost", "http://" + elements_.HostPort(), View::Bits32);
    RegAdd(settings, "SaveGroupPath", WindowsPath(groups_), View::Bits32);
    RegAdd(settings, "HistoricPath", WindowsPath(historic_), View::Bits32);
    const std::string program = Program("HALDORIN.exe");

    ASSERT_EQ(Run(program, {"/START"}), 0);

    ExpectAGoodRunLogged(groups_);
    EXPECT_EQ(RegQuery(MachineKey + "\\App Paths", "HALDORIN", View::Bits32),
              (RegValue{"REG_SZ", WindowsPath(program)}));
    EXPECT_EQ(RegQuery(settings, "FavouritesFilename", View::Bits32),
              (RegValue{"REG_SZ", "MyFavourites.tle"}));
    EXPECT_EQ(RegQuery(MachineKey + "\\App Paths", "HALDORIN", View::Bits64), std::nullopt);
    EXPECT_EQ(RegQuery(settings, "FavouritesFilename", View::Bits64), std::nullopt);
    EXPECT_EQ(RegQuery("HKCU\\Software\\Quillanor\\HALDORIN", "FavouritesFilename"), std::nullopt);
}

// Two programs on one group folder: the second waits for the first one's run, holding off while
// the first holds the folder's lock, and runs after it.
TEST_F(WineProgram, ASecondProgramWaitsForTheRunInItsGroupFolder)
{
    const std::string stations = SetUpSlowStationsRun(std::chrono::seconds(3));
    const std::string program = Program();

    int firstStatus = -1;
    int secondStatus = -1;
    std::thread first([&] { firstStatus = Run(program, {"/AUTO"}); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!FileExists(groups_ + "Orvane.lock") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool locked = FileExists(groups_ + "Orvane.lock");
    std::thread second([&] { secondStatus = Run(program, {"/AUTO"}); });
    first.join();
    second.join();

    ASSERT_TRUE(locked) << "the first run never held the lock";
    EXPECT_EQ(firstStatus, 0);
    EXPECT_EQ(secondStatus, 0);
    // The second closed last: the log file is its own.
    ExpectAGoodRunLogged(groups_);
    const std::vector<std::string> messages = LoggedMessages(groups_ + "Orvane.log");
    const std::string waiting =
        "Another Orvane is running in " + WindowsPath(groups_) + ": waiting for it to end";
    EXPECT_NE(std::find(messages.begin(), messages.end(), waiting), messages.end());
    EXPECT_EQ(elements_.RequestCount(StationsPath), 1);
    EXPECT_EQ(ReadBytes(groups_ + "stations.tle"), stations);
    EXPECT_FALSE(FileExists(groups_ + "Orvane.lock"));
}

// Closing the window as Windows closes it (WM_CLOSE, what the close box and "End task" send)
// while a request waits: the run stops, and the program closes as every close does, long before
// the answer would come.
TEST_F(WineProgram, ACloseDuringARunStopsItAndClosesAtOnce)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X server: run under xvfb-run";
    const ScopedVariable platform("WINEQT_QPA_PLATFORM", nullptr);
    SetUpSlowStationsRun(std::chrono::seconds(10));
    const std::string program = Program();

    int status = 0;
    std::thread run([&] { status = Run(program, {"/AUTO"}); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (elements_.RequestCount(StationsPath) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto closed = std::chrono::steady_clock::now();
    const Output taskkill = Wine({"taskkill", "/IM", "Orvane.exe"});
    run.join();
    const auto took = std::chrono::steady_clock::now() - closed;

    EXPECT_EQ(taskkill.status, 0) << taskkill.text;
    EXPECT_EQ(status, 1);
    EXPECT_LT(took, std::chrono::seconds(5));
    const std::vector<std::string> messages = LoggedMessages(groups_ + "Orvane.log");
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[messages.size() - 3],
              "*** Run stopped: group Stations and the historic files were not done");
    EXPECT_EQ(messages[messages.size() - 2], "Run done: 1 group (0 fetched, 0 current, 0 failed, "
                                             "1 not done), no favourites, historic files not done");
    EXPECT_EQ(messages.back(), "Program close");
    EXPECT_FALSE(FileExists(groups_ + "stations.tle"));
}

// The commands of a station without a display, answered on the output the program was given (here
// a pipe, as when a script reads them), through the real registry.
TEST_F(WineProgram, AnswersTheSettingsCommandsWithoutAWindow)
{
    const Output set = Wine({Program(), "--set", "Groups=weather,geo", "UseEumetsat=0"});
    EXPECT_EQ(set.status, 0) << set.text;
    EXPECT_EQ(RegQuery(UserKey + "Orvane", "Groups"), (RegValue{"REG_SZ", "Geo,Weather"}));
    EXPECT_EQ(RegQuery(UserKey + "Orvane", "UseEumetsat"), (RegValue{"REG_DWORD", "0x0"}));

    const Output got = Wine({Program(), "--get", "groups"});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.text, "Geo,Weather\r\n");
    const Output listed = Wine({Program(), "--settings"});
    EXPECT_NE(listed.text.find("\r\nUseEumetsat=0\r\n"), std::string::npos) << listed.text;
    EXPECT_EQ(Wine({Program(), "--version"}).text.rfind("Orvane ", 0), 0u);

    const Output wrong = Wine({Program(), "--set", "Groups=Stations", "UseEumetsat=2"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(RegQuery(UserKey + "Orvane", "Groups"), (RegValue{"REG_SZ", "Geo,Weather"}));
}

// The windows platform, as on a desktop, drawing to the X server the tests run under.
TEST_F(WineProgram, DrawsItsWindowWithTheWindowsPlatform)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X server: run under xvfb-run";
    const std::string picture = work_ + "window.png";
    const ScopedVariable platform("WINEQT_QPA_PLATFORM", nullptr);
    const ScopedVariable screenshot("ORVANE_SCREENSHOT", WindowsPath(picture).c_str());

    ASSERT_EQ(Run(Program(), {}), 0);

    EXPECT_TRUE(ReadBytes(picture).starts_with("\x89PNG\r\n\x1a\n")) << picture;
}

} // namespace
} // namespace orvane::test
