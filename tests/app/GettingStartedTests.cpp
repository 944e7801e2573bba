// README's getting-started commands as a new user types them: on a copy of the source in a home
// folder of its own, the first builds the program and starts it, the second starts the built
// program from a folder of the user's. The service is a local server, named in the settings
// beforehand; the window is drawn offscreen.
#include "ReadmeBlock.h"
#include "StoredSettings.h"

#include "settings/RegistryVariables.h"
#include "support/HttpTestServer.h"
#include "support/SyntheticElementSets.h"
#include "support/TempDir.h"
#include "utils/Paths.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The repository's files as a fresh clone has them: no build folders, no history.
void CopySource(const fs::path& to)
{
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(ORVANE_SOURCE_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("build") || name == ".git")
            continue;
        fs::copy(entry.path(), to / name,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
}

// Files in the copy that the source does not have, outside the build folder.
std::vector<std::string> FilesAddedTo(const fs::path& copy)
{
    std::vector<std::string> added;
    for (auto entry = fs::recursive_directory_iterator(copy);
         entry != fs::recursive_directory_iterator(); ++entry) {
        const fs::path relative = fs::relative(entry->path(), copy);
        if (relative == "build") {
            entry.disable_recursion_pending();
            continue;
        }
        if (!fs::exists(fs::path(ORVANE_SOURCE_DIR) / relative))
            added.push_back(relative.string());
    }
    return added;
}

class GettingStartedTest : public ::testing::Test {
protected:
    GettingStartedTest()
    {
        qputenv("ORVANE_REGISTRY_DIR", QByteArray::fromStdString(registry_));
        // The settings key is named after the program that the commands build.
        SetExecutablePath((source_ / "build/src/app/Orvane").string());
        StoreText("ElementsHost", server_.HostPort());
        StoreText("SecondaryHost", RefusingHostPort());
        server_.Serve("/NORAD/elements/gp.php?GROUP=active&FORMAT=csv",
                      SyntheticElementSet("25544", "ISS (ZARYA)") + SyntheticActiveList(1'000'001));
    }
    ~GettingStartedTest() override { qunsetenv("ORVANE_REGISTRY_DIR"); }

    // A shell for one line, in its own process group so that the program it starts can be ended
    // with it; a session with an offscreen display and a home of its own.
    void Start(QProcess& shell, const std::string& command, const QString& screenshot = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            environment.remove(name);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", QString::fromStdString(home_));
        environment.insert("ORVANE_REGISTRY_DIR", QString::fromStdString(registry_));
        environment.insert("LC_ALL", "C.UTF-8");
        if (!screenshot.isEmpty())
            environment.insert("ORVANE_SCREENSHOT", screenshot);
        shell.setProcessEnvironment(environment);
        shell.setWorkingDirectory(QString::fromStdString(home_));
        shell.setProcessChannelMode(QProcess::MergedChannels);
        shell.setChildProcessModifier([] { ::setpgid(0, 0); });
        shell.start("/bin/sh", {"-c", QString::fromStdString(command)});
        ASSERT_TRUE(shell.waitForStarted());
    }

    TempDir temp_;
    const std::string home_ = temp_.File("home");
    const std::string registry_ = IncludeTrailingPathDelimiter(temp_.File("registry"));
    const std::string dataFolder_ = home_ + "/.local/share/orvane/";
    const fs::path source_ = fs::path(home_) / "orvane";
    HttpTestServer server_;
};

TEST_F(GettingStartedTest, ReadmesCommandsBuildAndStartTheProgramAwayFromTheSourceTree)
{
    const std::vector<std::string> commands =
        ReadmeBlock("<!-- The program tests run these lines as they stand, one shell "
                    "command a line, with the source in ~/orvane. -->");
    ASSERT_EQ(commands.size(), 2u);
    const fs::path& source = source_;
    CopySource(source);

    // The first builds the program and starts it in the user's data folder, where its start-up
    // fetch keeps the Active List; the window then waits for its user, and is ended.
    {
        SCOPED_TRACE(commands[0]);
        QProcess shell;
        Start(shell, commands[0]);
        const auto deadline = std::chrono::steady_clock::now() + 20min;
        while (!fs::exists(dataFolder_ + "ActiveSatellites.List") &&
               shell.state() == QProcess::Running && std::chrono::steady_clock::now() < deadline)
            shell.waitForFinished(1000);
        const bool stillOpen = shell.state() == QProcess::Running;
        if (stillOpen) {
            ::kill(-static_cast<pid_t>(shell.processId()), SIGKILL);
            shell.waitForFinished();
        }
        const std::string output = shell.readAll().toStdString();
        ASSERT_TRUE(stillOpen) << output;
        EXPECT_TRUE(fs::exists(dataFolder_ + "ActiveSatellites.List")) << output;
        EXPECT_TRUE(fs::exists(source / "build/src/app/Orvane"));
        EXPECT_EQ(FilesAddedTo(source), std::vector<std::string>{});
    }

    // The second starts it from ~/tle: a first start, which keeps both folders in the user's data
    // folder when the window closes (here drawn once and closed at once) and writes nothing where
    // it was started.
    {
        SCOPED_TRACE(commands[1]);
        QProcess shell;
        const std::string picture = temp_.File("window.png");
        Start(shell, commands[1], QString::fromStdString(picture));
        ASSERT_TRUE(shell.waitForFinished(60'000));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAll().toStdString();
        EXPECT_TRUE(fs::exists(picture));
        EXPECT_EQ(StoredText("SaveGroupPath"), dataFolder_);
        EXPECT_EQ(StoredText("HistoricPath"), dataFolder_);
        EXPECT_TRUE(fs::is_empty(home_ + "/tle"));
    }
}

} // namespace
} // namespace orvane::test
