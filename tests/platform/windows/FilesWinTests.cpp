#include "WindowsTestHelpers.h"

#include "platform/Files.h"
#include "platform/IoError.h"
#include "support/TempDir.h"
#include "utils/FileEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <windows.h>
// windows.h maps DeleteFile to DeleteFileA; the tests call the program's own.
#undef DeleteFile

namespace orvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::Utf8Path;

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Utf8Path(folder))) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WindowsFiles, FileTimeIsTheLastWriteTimeInUtcAndZeroForFoldersAndMissingPaths)
{
    TempDir dir;
    const std::string file = dir.File("group.tle");
    test::WriteBytes(file, "x");
    using namespace std::chrono;
    const sys_seconds noon = sys_days{year{2024} / January / 1} + hours{12};
    fs::last_write_time(file, fs::file_time_type::clock::from_sys(noon));

    EXPECT_DOUBLE_EQ(FileTimeUTC(file), 45292.5);
    EXPECT_EQ(FileTimeUTC(dir.Path()), 0);
    EXPECT_EQ(FileTimeUTC(dir.File("missing.tle")), 0);
}

TEST(WindowsFiles, FileSizeWhileAnotherProgramWritesTheFile)
{
    TempDir dir;
    const std::string file = dir.File("ActiveSatellites.List");
    std::ofstream writer(file, std::ios::binary);
    writer << "12345" << std::flush;

    EXPECT_EQ(FileSizeOf(file), 5);
    EXPECT_TRUE(platform::LookUpEntry(file).has_value());
    test::WriteBytes(dir.File("empty.tle"), "");
    EXPECT_EQ(FileSizeOf(dir.File("empty.tle")), 0);
    EXPECT_THROW(FileSizeOf(dir.File("missing.tle")), IoError);
    EXPECT_THROW(FileSizeOf(dir.Path()), IoError);
    EXPECT_THROW(platform::ReadWholeFile(dir.Path()), IoError);
}

TEST(WindowsFiles, ListFilesMatchesWithoutRegardToCaseAndIncludesFolders)
{
    TempDir dir;
    test::WriteBytes(dir.File("a.txt"), "");
    test::WriteBytes(dir.File("B.TXT"), "");
    test::WriteBytes(dir.File("c.text"), "");
    test::WriteBytes(dir.File("d.txt.bak"), "");
    fs::create_directory(dir.File("e.txt"));

    std::vector<std::string> list = {"kept in front"};
    ListFiles(dir.Path() + "\\*.txt", list);

    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.front(), "kept in front");
    std::sort(list.begin() + 1, list.end());
    EXPECT_EQ(list[1], dir.Path() + "\\B.TXT");
    EXPECT_EQ(list[2], dir.Path() + "\\a.txt");
    EXPECT_EQ(list[3], dir.Path() + "\\e.txt");

    ListFiles(dir.Path() + "\\missing\\*.txt", list);
    EXPECT_EQ(list.size(), 4u);
}

TEST(WindowsFiles, AtomicWriteReplacesTheFileAndLeavesNoTemporaryFile)
{
    TempDir dir;
    const std::string file = dir.File("MyFavourites.tle");
    test::WriteBytes(file, "old content that is longer");

    platform::WriteFileAtomically(file, "new\r\n");

    EXPECT_EQ(test::ReadBytes(file), "new\r\n");
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"MyFavourites.tle"});
}

// The move onto a folder fails after the temporary file was written, the missing folder before.
TEST(WindowsFiles, FailedAtomicWriteLeavesNoTemporaryFile)
{
    TempDir dir;
    fs::create_directory(dir.File("folder.tle"));

    EXPECT_THROW(platform::WriteFileAtomically(dir.File("folder.tle"), "new"), IoError);
    EXPECT_THROW(platform::WriteFileAtomically(dir.File("missing\\x.tle"), "new"), IoError);

    EXPECT_TRUE(platform::DirectoryExists(dir.File("folder.tle")));
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"folder.tle"});
}

TEST(WindowsFiles, ReadOnlyFileIsNotReplacedAndOtherAttributesCarryOver)
{
    TempDir dir;
    const std::string readOnly = dir.File("readonly.txt");
    const std::string hidden = dir.File("hidden.txt");
    test::WriteBytes(readOnly, "old");
    test::WriteBytes(hidden, "old");
    SetFileAttributesW(Utf8Path(readOnly).c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(Utf8Path(hidden).c_str(), FILE_ATTRIBUTE_HIDDEN);

    try {
        platform::WriteFileAtomically(readOnly, "new");
        FAIL() << "no IoError";
    } catch (const IoError& error) {
        EXPECT_NE(error.Reason().find("(Windows error 5)"), std::string::npos) << error.what();
    }
    platform::WriteFileAtomically(hidden, "new");

    EXPECT_EQ(test::ReadBytes(readOnly), "old");
    EXPECT_EQ(test::ReadBytes(hidden), "new");
    EXPECT_NE(GetFileAttributesW(Utf8Path(hidden).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    SetFileAttributesW(Utf8Path(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"hidden.txt", "readonly.txt"}));
}

TEST(WindowsFiles, TemporaryFilesLeftOverAnHourAgoGoWhenTheFolderIsWritten)
{
    TempDir dir;
    const auto writeAged = [&](const std::string& name, std::chrono::minutes age) {
        test::WriteBytes(dir.File(name), "left behind");
        fs::last_write_time(Utf8Path(dir.File(name)), fs::file_time_type::clock::now() - age);
    };
    writeAged("ovn1A2B.tmp", std::chrono::minutes(61));
    writeAged("ovn3C4D.tmp", std::chrono::minutes(50)); // may still be in use

    platform::WriteFileAtomically(dir.File("a.txt"), "new");

    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"a.txt", "ovn3C4D.tmp"}));
}

// Names outside the ANSI code page must survive the way to the wide-character API and back.
TEST(WindowsFiles, NonAsciiFolderAndFileNames)
{
    TempDir dir;
    const std::string folder = dir.Path() + "\\Données ✓ 衛星";
    fs::create_directory(Utf8Path(folder));
    const std::string file = folder + "\\Überflug ✓.txt";

    platform::WriteFileAtomically(file, "1 25544U");

    EXPECT_TRUE(fs::exists(Utf8Path(file)));
    EXPECT_TRUE(platform::DirectoryExists(folder));
    EXPECT_EQ(platform::ReadWholeFile(file), "1 25544U");
    EXPECT_EQ(FileSizeOf(file), 8);
    EXPECT_GT(FileTimeUTC(file), 45292.0);
    std::vector<std::string> list;
    ListFiles(folder + "\\*.TXT", list);
    EXPECT_EQ(list, std::vector<std::string>{file});
    EXPECT_TRUE(platform::DeleteFile(file));
    EXPECT_FALSE(platform::DeleteFile(file));
}

TEST(WindowsFiles, ExecutablePathNamesThisTestProgram)
{
    const std::string path = platform::ExecutablePath();
    ASSERT_GT(path.size(), 2u);
    EXPECT_EQ(path[1], ':');
    EXPECT_TRUE(path.ends_with("\\orvane_windows_tests.exe")) << path;
    const auto entry = platform::LookUpEntry(path);
    ASSERT_TRUE(entry.has_value());
    EXPECT_FALSE(entry->isDirectory);
}

} // namespace
} // namespace orvane
