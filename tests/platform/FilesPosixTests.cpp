#include "platform/Files.h"
#include "platform/IoError.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

// The reason an IoError gives, or "no error".
std::string ReadFailure(const std::string& path)
{
    try {
        ReadWholeFile(path);
        return "no error";
    } catch (const IoError& error) {
        return error.Reason();
    }
}

TEST(ReadWholeFilePosix, RefusesAtOnceWhatIsNoReadableRegularFile)
{
    test::TempDir dir;
    test::WriteBytes(dir.File("file"), "content");
    fs::create_directory(dir.File("folder"));
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0666), 0);
    fs::create_symlink("missing", dir.File("dangling"));
    fs::create_symlink("file", dir.File("link"));
    fs::create_symlink("pipe", dir.File("link to pipe"));

    // Nobody writes into the pipe: reading it would wait for ever.
    EXPECT_EQ(ReadFailure(dir.File("pipe")), "Not a regular file");
    EXPECT_EQ(ReadFailure(dir.File("link to pipe")), "Not a regular file");
    EXPECT_EQ(ReadFailure(dir.File("folder")), "Is a directory");
    EXPECT_EQ(ReadFailure(dir.File("dangling")), "No such file or directory");
    EXPECT_EQ(ReadWholeFile(dir.File("link")), "content");

    chmod(dir.File("file").c_str(), 0600);
    EXPECT_EQ(InChild([&] {
                  if (setgid(Nobody) != 0 || setuid(Nobody) != 0)
                      return 98;
                  return ReadFailure(dir.File("file")) == "Permission denied" ? 0 : 1;
              }),
              0);
}

TEST(WriteFileAtomicallyPosix, NewFileFollowsUmaskAndReplacedFileKeepsItsPermissions)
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

    // Only the permission bits carry over, never set-user-ID and the like.
    chmod(file.c_str(), 04750);
    WriteFileAtomically(file, "again");
    EXPECT_EQ(ModeOf(file), 0750u);
}

TEST(WriteFileAtomicallyPosix, ReadOnlyFileIsNotReplacedEvenByRoot)
{
    test::TempDir dir;
    const std::string file = dir.File("f.tle");
    test::WriteBytes(file, "old");
    chmod(file.c_str(), 0444);

    try {
        WriteFileAtomically(file, "new");
        FAIL() << "no IoError";
    } catch (const IoError& error) {
        EXPECT_EQ(error.Reason(), "Permission denied");
    }
    EXPECT_EQ(test::ReadBytes(file), "old");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(WriteFileAtomicallyPosix, SymbolicLinkStaysAndTheFileItLeadsToIsReplaced)
{
    test::TempDir dir;
    fs::create_directory(dir.File("real"));
    test::WriteBytes(dir.File("real/a.txt"), "old a");
    const struct {
        std::string link;
        std::string leadsTo; // as the link holds it
        std::string file;
    } cases[] = {
        {"relative.txt", "real/a.txt", dir.File("real/a.txt")},
        {"absolute.txt", dir.File("real/a.txt"), dir.File("real/a.txt")},
        {"chain.txt", "relative.txt", dir.File("real/a.txt")},
        {"dangling.txt", "real/b.txt", dir.File("real/b.txt")},
    };
    for (const auto& c : cases)
        fs::create_symlink(c.leadsTo, dir.File(c.link));

    for (const auto& c : cases) {
        WriteFileAtomically(dir.File(c.link), "new through " + c.link);
        EXPECT_TRUE(fs::is_symlink(dir.File(c.link))) << c.link;
        EXPECT_EQ(fs::read_symlink(dir.File(c.link)), c.leadsTo);
        EXPECT_EQ(test::ReadBytes(c.file), "new through " + c.link);
    }
    EXPECT_EQ(EntriesIn(dir.Path()), 5u);
    EXPECT_EQ(EntriesIn(dir.File("real")), 2u);
}

TEST(WriteFileAtomicallyPosix, TemporaryFilesLeftOverAnHourAgoGoWhenTheFolderIsWritten)
{
    test::TempDir dir;
    const auto writeAged = [&](const std::string& name, std::chrono::minutes age) {
        test::WriteBytes(dir.File(name), "left behind");
        fs::last_write_time(dir.File(name), fs::file_time_type::clock::now() - age);
    };
    writeAged(".a.txt.1f2e.tmp-orvane", std::chrono::minutes(61));
    writeAged(".b.tle.3c4d.tmp-orvane", std::chrono::minutes(50)); // may still be in use
    writeAged("a.txt.tmp-orvane", std::chrono::minutes(61));       // not a name of ours
    writeAged(".a.txt.5e6f.tmp", std::chrono::minutes(61));

    WriteFileAtomically(dir.File("a.txt"), "new");

    EXPECT_FALSE(test::FileExists(dir.File(".a.txt.1f2e.tmp-orvane")));
    for (const char* kept :
         {".b.tle.3c4d.tmp-orvane", "a.txt.tmp-orvane", ".a.txt.5e6f.tmp", "a.txt"})
        EXPECT_TRUE(test::FileExists(dir.File(kept))) << kept;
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

// A batch holds at most one batch of files open, its appends included: after a commit that
// replaced files, which it lets go of in the background, the next appends wait for that. With
// room for little more than one batch of descriptors, a second one would fail for want of them.
TEST(FileReplacementBatchPosix, AppendsAfterACommitStayWithinOneBatchOfOpenFiles)
{
    constexpr int FileCount = 2000;
    constexpr int FilesABatch = 256;
    test::TempDir dir;
    for (int i = 0; i < FileCount; ++i)
        test::WriteBytes(dir.File(std::to_string(i) + ".txt"), "old\r\n");

    EXPECT_EQ(InChild([&] {
                  const rlimit limit{300, 300};
                  if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
                      return 98;
                  FileReplacementBatch batch;
                  // Rewrites and appends take turns, a batch of each.
                  for (int first = 0; first < FileCount; first += FilesABatch) {
                      const bool rewrite = first / FilesABatch % 2 == 0;
                      for (int i = first; i < std::min(first + FilesABatch, FileCount); ++i) {
                          const std::string path = dir.File(std::to_string(i) + ".txt");
                          if (rewrite)
                              batch.Add(path, "new\r\n");
                          else if (!batch.Append(path, "more\r\n", 5))
                              return 2;
                      }
                      for (const auto& error : batch.Commit())
                          if (error)
                              return 3;
                  }
                  return 0;
              }),
              0);
    for (int i = 0; i < FileCount; ++i)
        ASSERT_EQ(test::ReadBytes(dir.File(std::to_string(i) + ".txt")),
                  i / FilesABatch % 2 == 0 ? "new\r\n" : "old\r\nmore\r\n")
            << i;
}

} // namespace
} // namespace orvane::platform
