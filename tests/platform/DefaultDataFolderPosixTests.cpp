// Where the group and historic files go when nobody has chosen a folder: the user's data folder,
// wherever the program lies.
#include "platform/DefaultDataFolder.h"
#include "support/ForkedChild.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <sys/stat.h>

namespace orvane::platform {
namespace {

namespace fs = std::filesystem;

using Environment = std::map<std::string, std::string>;

mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

class DefaultDataFolderTest : public ::testing::Test {
protected:
    DefaultDataFolderTest()
    {
        // An ordinary user must reach everything in here; the program's folder is root's.
        fs::permissions(temp_.Path(), fs::perms::all);
        fs::create_directory(InstalledFolder());
        fs::permissions(InstalledFolder(), static_cast<fs::perms>(0755));
    }

    std::string InstalledFolder() const { return temp_.File("bin") + "/"; }
    std::string Path(const std::string& name) const { return temp_.File(name); }

    // DefaultDataFolder as seen by a process with rights, or by an ordinary user.
    std::string DefaultFor(const std::string& programFolder, const Environment& variables,
                           test::ChildRights rights)
    {
        const std::string answer = temp_.File("answer");
        const int code = test::RunInChild(
            [&] {
                const auto environment = [&variables](const std::string& name) {
                    const auto found = variables.find(name);
                    return found == variables.end() ? std::string() : found->second;
                };
                test::WriteBytes(answer, DefaultDataFolder(programFolder, environment));
                return 0;
            },
            rights);
        EXPECT_EQ(code, 0);
        const std::string folder = test::ReadBytes(answer);
        fs::remove(answer);
        return folder;
    }

    test::TempDir temp_;
};

TEST_F(DefaultDataFolderTest, ProgramFolderThatCannotBeWrittenGivesTheUsersDataFolder)
{
    const struct {
        const char* what;
        Environment variables;
        std::string expected;
        std::string created; // the outermost folder that had to be made; empty when none
    } cases[] = {
        {"XDG_DATA_HOME wins",
         {{"XDG_DATA_HOME", Path("xdg")}, {"HOME", Path("home")}},
         Path("xdg") + "/orvane/",
         Path("xdg")},
        {"a relative XDG_DATA_HOME does not count",
         {{"XDG_DATA_HOME", "relative/data"}, {"HOME", Path("home") + "/"}},
         Path("home") + "/.local/share/orvane/",
         Path("home")},
        {"neither variable", {}, InstalledFolder(), {}},
        {"a data folder that cannot be created",
         {{"HOME", InstalledFolder() + "home"}},
         InstalledFolder(),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DefaultFor(InstalledFolder(), c.variables, test::ChildRights::Unprivileged),
                  c.expected);
        if (!c.created.empty()) {
            // Every folder made on the way is the user's alone.
            for (fs::path folder = c.expected; folder.string().size() >= c.created.size();
                 folder = folder.parent_path()) {
                if (!folder.filename().empty()) {
                    EXPECT_EQ(ModeOf(folder.string()), 0700u) << folder;
                }
            }
        }
    }
    EXPECT_FALSE(fs::exists(InstalledFolder() + "home"));
}

// A program run from its build folder, which its user can write, still keeps the user's files in
// the user's data folder: a clean build would delete them.
TEST_F(DefaultDataFolderTest, ProgramFolderThatCanBeWrittenStillGivesTheUsersDataFolder)
{
    const Environment variables = {{"XDG_DATA_HOME", Path("xdg")}};
    fs::permissions(InstalledFolder(), fs::perms::all);
    EXPECT_EQ(DefaultFor(InstalledFolder(), variables, test::ChildRights::Unprivileged),
              Path("xdg") + "/orvane/");
    EXPECT_EQ(DefaultFor(InstalledFolder(), variables, test::ChildRights::Same),
              Path("xdg") + "/orvane/");
    EXPECT_TRUE(fs::is_empty(InstalledFolder()));
}

} // namespace
} // namespace orvane::platform
