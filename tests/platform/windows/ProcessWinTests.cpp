// The portable RunAndWait tests (tests/platform) run here too; these cover what only Windows has:
// the command line that CreateProcessW parses, and executables that cannot be deleted while
// running.
#include "WindowsTestHelpers.h"

#include "platform/Files.h"
#include "platform/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvane::platform {
namespace {

using test::TempDir;

int RunHidden(const std::string& program, const std::vector<std::string>& arguments,
              int timeoutMs = 30000)
{
    return RunAndWait(program, arguments, ShowHidden, timeoutMs);
}

// Unquoted, "<dir>\with blank\child.exe" would make Windows start "<dir>\with.exe" instead, which
// here is a copy of the child that ends with 100 on arguments it does not know.
TEST(WindowsProcess, StartsTheProgramInAFolderWithBlanksAndNoOther)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("with blank"));
    test::CopyTestChild(dir.File("with blank\\child.exe"));
    test::CopyTestChild(dir.File("with.exe"));

    EXPECT_EQ(RunHidden(dir.File("with blank\\child.exe"), {"exit", "5"}), 5);
}

TEST(WindowsProcess, StartsAProgramInANonAsciiFolder)
{
    TempDir dir;
    const std::string folder = dir.Path() + "\\Données ✓ 衛星";
    std::filesystem::create_directory(test::Utf8Path(folder));
    test::CopyTestChild(folder + "\\child.exe");

    EXPECT_EQ(RunHidden(folder + "\\child.exe", {"exit", "3"}), 3);
}

// A double quote cannot be part of a Windows file name; in the program path it could only serve to
// end the quoted path early and smuggle in another program or arguments.
TEST(WindowsProcess, RefusesAProgramPathWithADoubleQuote)
{
    EXPECT_EQ(RunHidden("C:\\x\" \"" + test::TestChildPath, {"exit", "0"}), -1);
}

TEST(WindowsProcess, BackslashesAndQuotesInArgumentsSurviveTheCommandLine)
{
    TempDir dir;
    const std::string record = dir.File("arguments.txt");
    const std::vector<std::string> arguments = {
        "",       "tab\there", "C:\\folder\\",       "C:\\with blank\\", "back\\\\\"slash",
        "%TEMP%", "a&b|c>d",   "C:\\x y\\25544.txt",
    };
    std::vector<std::string> command = {"record", record};
    command.insert(command.end(), arguments.begin(), arguments.end());

    ASSERT_EQ(RunHidden(test::TestChildPath, command), 0);

    std::string expected;
    for (const std::string& argument : arguments)
        expected += argument + "\n";
    EXPECT_EQ(test::ReadBytes(record), expected);
}

TEST(WindowsProcess, AProgramStoppedAtTheTimeOutHasEndedWhenRunAndWaitReturns)
{
    TempDir dir;
    const std::string child = dir.File("sleeper.exe");
    test::CopyTestChild(child);

    EXPECT_EQ(RunHidden(child, {"sleep", "60000"}, 500), -1);

    // Windows keeps a running program's file from being deleted.
    EXPECT_TRUE(DeleteFile(child));
}

} // namespace
} // namespace orvane::platform
