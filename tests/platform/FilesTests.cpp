#include "platform/Files.h"
#include "platform/IoError.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvane::platform {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(LookUpEntry, TellsFoldersFromFilesAndMissingPaths)
{
    test::TempDir dir;
    test::WriteBytes(dir.File("f.tle"), "x");
    EXPECT_FALSE(LookUpEntry(dir.File("f.tle"))->isDirectory);
    EXPECT_TRUE(LookUpEntry(dir.Path())->isDirectory);
    EXPECT_FALSE(LookUpEntry(dir.File("missing")));
}

TEST(LookUpEntry, GivesLastWriteTimeInUtcWithMilliseconds)
{
    test::TempDir dir;
    const std::string file = dir.File("f.tle");
    test::WriteBytes(file, "x");
    using namespace std::chrono;
    const sys_time<microseconds> written = sys_days{2024y / 1 / 1} + 12h + 34min + 56s + 789'999us;
    fs::last_write_time(file, file_clock::from_sys(written));
    if (file_clock::to_sys(fs::last_write_time(file)) != written)
        GTEST_SKIP() << "std::filesystem sets whole seconds only here";

    const auto entry = LookUpEntry(file);
    ASSERT_TRUE(entry);
    const CalendarTime& t = entry->lastWriteUtc;
    EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}),
              (std::vector<int>{2024, 1, 1, 12, 34, 56, 789}));
}

TEST(SetLastWriteTime, SetsTheTimeToTheMillisecondAndLeavesTheContent)
{
    test::TempDir dir;
    const std::string file = dir.File("f.tle");
    test::WriteBytes(file, "content");
    const CalendarTime time{2026, 10, 10, 13, 58, 55, 321};

    EXPECT_TRUE(SetLastWriteTime(file, time));
    EXPECT_FALSE(SetLastWriteTime(dir.File("missing"), time));

    const CalendarTime t = LookUpEntry(file)->lastWriteUtc;
    EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}),
              (std::vector<int>{2026, 10, 10, 13, 58, 55, 321}));
    EXPECT_EQ(ReadWholeFile(file), "content");
    EXPECT_FALSE(LookUpEntry(dir.File("missing")));
}

TEST(ListMatchingNames, MatchesTheLastComponentLikeWindows)
{
    test::TempDir dir;
    for (const char* name : {"a.txt", "ab.txt", "A.TXT.bak", "b.tle", "NOAA 19.TXT"})
        test::WriteBytes(dir.File(name), "");
    fs::create_directory(dir.File("sub.txt"));

    struct Case {
        std::string pattern;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"*.txt", {"NOAA 19.TXT", "a.txt", "ab.txt", "sub.txt"}},
        {"a?.TXT", {"ab.txt"}},
        {"*", {"A.TXT.bak", "NOAA 19.TXT", "a.txt", "ab.txt", "b.tle", "sub.txt"}},
        {"B.TLE", {"b.tle"}},
        {"*.list", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        ListMatchingNames(dir.File(c.pattern), names);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.expected) << c.pattern;
    }

    std::vector<std::string> names = {"kept"};
    ListMatchingNames(dir.File("missing") + PathDelimiter() + "*.txt", names);
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
}

TEST(ReadWholeFile, ReadsEveryByteAndRefusesWhatIsNoFile)
{
    test::TempDir dir;
    const std::string bytes("a\0b\r\n\xFF", 6);
    test::WriteBytes(dir.File("bin"), bytes);
    EXPECT_EQ(ReadWholeFile(dir.File("bin")), bytes);

    EXPECT_THROW(ReadWholeFile(dir.File("missing")), IoError);
    EXPECT_THROW(ReadWholeFile(dir.Path()), IoError);
}

TEST(ReadFileHead, ReadsAtMostTheBytesAsked)
{
    test::TempDir dir;
    test::WriteBytes(dir.File("f"), "0123456789");
    for (const auto& [maxBytes, expected] : std::vector<std::pair<std::size_t, std::string>>{
             {0, ""}, {4, "0123"}, {10, "0123456789"}, {11, "0123456789"}})
        EXPECT_EQ(ReadFileHead(dir.File("f"), maxBytes), expected) << maxBytes;
    EXPECT_THROW(ReadFileHead(dir.Path(), 4), IoError);
}

TEST(OpenFileSize, RefusesAFolder)
{
    test::TempDir dir;
    EXPECT_THROW(OpenFileSize(dir.Path()), IoError);
}

TEST(WriteFileAtomically, CreatesAndReplacesLeavingNoTemporaryFile)
{
    test::TempDir dir;
    const std::string file = dir.File("out.txt");
    WriteFileAtomically(file, "first");
    EXPECT_EQ(test::ReadBytes(file), "first");
    WriteFileAtomically(file, std::string("second\0", 7));
    EXPECT_EQ(test::ReadBytes(file), std::string("second\0", 7));
    WriteFileAtomically(file, "");
    EXPECT_EQ(test::ReadBytes(file), "");
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"out.txt"});
}

TEST(WriteFileAtomically, FailsWithoutTraceWhenTheTargetCannotBeWritten)
{
    test::TempDir dir;
    const std::string missingFolder = dir.File("missing");
    try {
        WriteFileAtomically(missingFolder + PathDelimiter() + "out.txt", "data");
        FAIL() << "no IoError";
    } catch (const IoError& error) {
        EXPECT_NE(std::string(error.what()).find("out.txt"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(fs::exists(missingFolder));

    // A folder standing where the file should be is left as it is.
    fs::create_directory(dir.File("taken.tle"));
    EXPECT_THROW(WriteFileAtomically(dir.File("taken.tle"), "data"), IoError);
    EXPECT_TRUE(DirectoryExists(dir.File("taken.tle")));
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"taken.tle"});
}

// A file that cannot be replaced when its batch commits (a folder took its place) keeps the files
// added after it as they were only when the commit is asked to stop; no temporary file stays.
TEST(FileReplacementBatch, AFailedReplacementStopsTheFilesAfterItOnlyWhenAsked)
{
    using After = FileReplacementBatch::AfterAFailure;
    for (const After after : {After::GoOn, After::Stop}) {
        const bool stops = after == After::Stop;
        SCOPED_TRACE(stops ? "stop" : "go on");
        test::TempDir dir;
        const std::vector<std::string> names = {"first", "second", "third"};
        FileReplacementBatch batch;
        for (const std::string& name : names) {
            test::WriteBytes(dir.File(name), "old");
            batch.Add(dir.File(name), "new");
        }
        fs::remove(dir.File("second"));
        fs::create_directories(dir.File("second/inside"));

        const std::vector<std::optional<IoError>> results = batch.Commit(after);

        ASSERT_EQ(results.size(), 3u);
        EXPECT_FALSE(results[0]);
        ASSERT_TRUE(results[1]);
        EXPECT_EQ(results[2].has_value(), stops);
        EXPECT_EQ(test::ReadBytes(dir.File("first")), "new");
        EXPECT_EQ(test::ReadBytes(dir.File("third")), stops ? "old" : "new");
        EXPECT_EQ(NamesIn(dir.Path()), names);
    }
}

TEST(Files, DeleteFileAndDirectoryExists)
{
    test::TempDir dir;
    test::WriteBytes(dir.File("f"), "x");
    EXPECT_TRUE(DirectoryExists(dir.Path()));
    EXPECT_FALSE(DirectoryExists(dir.File("f")));
    EXPECT_TRUE(DeleteFile(dir.File("f")));
    EXPECT_FALSE(test::FileExists(dir.File("f")));
    EXPECT_FALSE(DeleteFile(dir.File("f")));
    EXPECT_FALSE(DeleteFile(dir.Path()));
}

TEST(Files, ExecutablePathNamesThisProgram)
{
    const fs::path path = ExecutablePath();
    EXPECT_TRUE(path.is_absolute());
    EXPECT_EQ(path.stem(), "orvane_platform_tests");
    EXPECT_TRUE(fs::is_regular_file(path));
}

} // namespace
} // namespace orvane::platform
