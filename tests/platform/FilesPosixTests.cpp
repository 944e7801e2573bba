#include "platform/Files.h"
#include "platform/IoError.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::platform {
namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;

// Runs body in a forked child and gives its result: the tests run as root, and only a child
// can give up root's rights (or take on a limit) without affecting the tests that follow.
int InChild(const std::function<int()>& body)
{
    pid_t child = fork();
    if (child == 0) {
        int result = 99;
        try {
            result = body();
        } catch (...) {
        }
        _exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 0 when WriteFileAtomically threw IoError, 1 when it succeeded.
int TryWrite(const std::string& path, const std::string& bytes)
{
    try {
        WriteFileAtomically(path, bytes);
        return 1;
    } catch (const IoError&) {
        return 0;
    }
}

std::size_t EntriesIn(const std::string& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

TEST(WriteFileAtomicallyPosix, NewFileFollowsUmaskAndReplacedFileKeepsItsMode)
{
    test::TempDir dir;
    const std::string file = dir.File("f.tle");
    const mode_t oldMask = umask(027);
    WriteFileAtomically(file, "new");
    umask(oldMask);
    EXPECT_EQ(ModeOf(file), 0640u);

    chmod(file.c_str(), 0604);
    WriteFileAtomically(file, "replaced");
    EXPECT_EQ(ModeOf(file), 0604u);
    EXPECT_EQ(test::ReadBytes(file), "replaced");
}

TEST(WriteFileAtomicallyPosix, FolderThatBecameUnwritableKeepsTheOldFile)
{
    test::TempDir dir;
    const std::string folder = dir.File("locked");
    fs::create_directory(folder);
    chmod(dir.Path().c_str(), 0755);
    const std::string file = folder + "/list.txt";
    WriteFileAtomically(file, "old");
    chmod(file.c_str(), 0666); // the file itself stays writable: only the folder refuses
    chmod(folder.c_str(), 0555);

    EXPECT_EQ(InChild([&] {
                  if (setgid(Nobody) != 0 || setuid(Nobody) != 0)
                      return 98;
                  return TryWrite(file, "new");
              }),
              0);
    EXPECT_EQ(test::ReadBytes(file), "old");
    EXPECT_EQ(EntriesIn(folder), 1u);
}

TEST(WriteFileAtomicallyPosix, WriteFailingHalfwayRemovesTheTemporaryFile)
{
    test::TempDir dir;
    const std::string file = dir.File("list.txt");
    WriteFileAtomically(file, "old");

    EXPECT_EQ(InChild([&] {
                  // A file-size limit makes the write itself fail, after the temporary file exists.
                  std::signal(SIGXFSZ, SIG_IGN);
                  rlimit limit{16, 16};
                  if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                      return 98;
                  return TryWrite(file, std::string(4096, 'x'));
              }),
              0);
    EXPECT_EQ(test::ReadBytes(file), "old");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

} // namespace
} // namespace orvane::platform
