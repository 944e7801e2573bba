// Where the group and historic files go when nobody has chosen a folder: beside the program, or in
// the user's local application data when the program lies where its user cannot write.
#include "WindowsTestHelpers.h"

#include "platform/DefaultDataFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace orvane::platform {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::Utf8Path;

using Environment = std::map<std::string, std::string>;

std::string DefaultFor(const std::string& programFolder, const Environment& variables)
{
    return DefaultDataFolder(programFolder, [&variables](const std::string& name) {
        const auto found = variables.find(name);
        return found == variables.end() ? std::string() : found->second;
    });
}

// A folder that exists and that no process can create files in, not even an administrator's:
// Wine's drive Z: is the Unix root, and /proc takes no new files.
const std::string UnwritableFolder = "Z:\\proc\\";

TEST(WindowsDefaultDataFolder, ProgramFolderThatCannotBeWrittenGivesTheLocalApplicationData)
{
    TempDir dir;
    const std::string local = dir.Path() + "\\Users\\Zoë\\AppData\\Local";
    const struct {
        const char* what;
        std::string localAppData;
        std::string expected;
    } cases[] = {
        {"missing folders are made, a non-ASCII user name included", local, local + "\\Orvane\\"},
        {"a final delimiter is not doubled", dir.Path() + "\\", dir.Path() + "\\Orvane\\"},
        {"not set", "", UnwritableFolder},
        {"a relative value does not count", "AppData\\Local", UnwritableFolder},
        {"a drive letter alone does not count", "C:", UnwritableFolder},
        {"a folder that cannot be made", UnwritableFolder + "Local", UnwritableFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = DefaultFor(UnwritableFolder, {{"LOCALAPPDATA", c.localAppData}});
        EXPECT_EQ(folder, c.expected);
        EXPECT_TRUE(fs::is_directory(Utf8Path(folder)));
    }
    EXPECT_FALSE(fs::exists(Utf8Path(dir.Path() + "\\AppData")));
}

TEST(WindowsDefaultDataFolder, ProgramFolderThatCanBeWrittenIsKeptAndLeftAsItWas)
{
    TempDir dir;
    const std::string program = dir.File("Orvane") + "\\";
    fs::create_directory(Utf8Path(program));

    EXPECT_EQ(DefaultFor(program, {{"LOCALAPPDATA", dir.File("Local")}}), program);

    EXPECT_FALSE(fs::exists(Utf8Path(dir.File("Local"))));
    EXPECT_TRUE(fs::is_empty(Utf8Path(program))) << "the probe for write access stayed behind";
}

// A folder that does not exist cannot take files either; the user's folder is used instead.
TEST(WindowsDefaultDataFolder, MissingProgramFolderGivesTheLocalApplicationData)
{
    TempDir dir;
    EXPECT_EQ(DefaultFor(dir.File("gone") + "\\", {{"LOCALAPPDATA", dir.Path()}}),
              dir.Path() + "\\Orvane\\");
}

} // namespace
} // namespace orvane::platform
