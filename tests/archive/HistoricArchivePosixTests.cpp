// The historic step where only POSIX can show it: entries unreadable or unwritable for the user
// nobody, writes cut short by a file-size limit, threads refused by a process limit, and steps
// killed in the middle of their work.
#include "ArchiveTest.h"

#include "archive/HistoricArchive.h"
#include "elements/ElementSet.h"
#include "elements/EpochInstant.h"
#include "utils/TextFile.h"
#include "support/ForkedChild.h"
#include "support/PeakMemory.h"
#include "utils/FileEntries.h"
#include "utils/Paths.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace orvane::test {
namespace {

using ::testing::ElementsAre;

namespace fs = std::filesystem;

class HistoricArchivePosixTest : public ArchiveTest {};

const std::string OldLine1 = SyntheticLine1("25544", "24001.50000000");
const std::string OldLine2 = SyntheticLine2("25544");
const std::string NewLine1 = SyntheticLine1("25544", "24002.50000000");
const std::string LaterLine1 = SyntheticLine1("25544", "25001.50000000");
const std::string NewLine2 = SyntheticLine2("25544");

// Run as the user nobody, for whom a file without read permission is unreadable for real; the
// child hands its log lines back in a file.
TEST_F(HistoricArchivePosixTest, UnreadableEntriesAreLoggedAndPassedOver)
{
    const std::vector<std::string> numbers = {"25544", "25545", "25546", "25547"};
    for (const auto& number : numbers) {
        const std::string path = WriteHistoric(
            number + ".txt", {SyntheticLine1(number, "24001.50000000"), SyntheticLine2(number)});
        std::filesystem::permissions(
            path, std::filesystem::perms::all & ~std::filesystem::perms::others_exec &
                      ~std::filesystem::perms::group_exec & ~std::filesystem::perms::owner_exec);
        AddToIndex(SyntheticLine1(number, "24002.50000000"), SyntheticLine2(number));
    }
    std::filesystem::permissions(historic.Path(), std::filesystem::perms::all);
    std::filesystem::create_directory(historic.File("folder.txt"));
    ASSERT_EQ(mkfifo(historic.File("pipe.txt").c_str(), 0666), 0);
    std::filesystem::create_symlink("missing", historic.File("dangling.txt"));
    WriteHistoric("secret.txt", {OldLine1, OldLine2});
    std::filesystem::permissions(historic.File("secret.txt"),
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_write);
    TempDir results;
    std::filesystem::permissions(results.Path(), std::filesystem::perms::all);
    const std::string logFile = results.File("log");

    EXPECT_EQ(RunInChild(
                  [&] {
                      RunStep(Folder());
                      std::string log;
                      for (const auto& line : ui.LogLines())
                          log += line + "\n";
                      WriteBytes(logFile, log);
                      return 0;
                  },
                  ChildRights::Unprivileged),
              0);

    std::vector<std::string> logLines;
    std::istringstream log(ReadBytes(logFile));
    for (std::string line; std::getline(log, line);)
        logLines.push_back(line);
    EXPECT_THAT(logLines, ::testing::UnorderedElementsAre(
                              "*** Cannot read folder.txt: Is a directory",
                              "*** Cannot read pipe.txt: Not a regular file",
                              "*** Cannot read dangling.txt: No such file or directory",
                              "*** Cannot read secret.txt: Permission denied",
                              "CelesTrak update 25544.txt", "CelesTrak update 25545.txt",
                              "CelesTrak update 25546.txt", "CelesTrak update 25547.txt"));
}

// A file of nothing but line breaks, alone or between two pairs, is read as one text: the step
// keeps a few times its size, where a string for every line took more than thirty times it.
TEST_F(HistoricArchivePosixTest, LineBreaksWithoutEndTakeAFewTimesTheFilesSize)
{
    constexpr std::size_t Breaks = 16 * 1024 * 1024;
    const std::string lineFeeds(Breaks, '\n');
    const std::string feedsPath = historic.File("feeds.txt");
    WriteBytes(feedsPath, lineFeeds);
    const std::string gapPath = historic.File("25544.txt");
    WriteBytes(gapPath, OldLine1 + "\n" + OldLine2 + lineFeeds + OldLine1 + "\n" + OldLine2 + "\n");
    AddToIndex(NewLine1, NewLine2);

    const std::int64_t rise = PeakMemoryOfWork([&] { RunStep(Folder()); });

    ASSERT_GE(rise, 0) << "the peak could not be measured";
    EXPECT_LT(rise, 8 * static_cast<std::int64_t>(Breaks));
    EXPECT_EQ(ReadBytes(feedsPath), lineFeeds);
    // Rewritten in the program's own form, every empty line kept.
    std::string expected = CrLfText({OldLine1, OldLine2});
    for (std::size_t line = 1; line < Breaks; ++line)
        expected += "\r\n";
    expected += CrLfText({OldLine1, OldLine2, NewLine1, NewLine2});
    EXPECT_TRUE(ReadBytes(gapPath) == expected) << "the rewritten file differs";
}

TEST_F(HistoricArchivePosixTest, FileThatCannotBeWrittenStaysWholeAndIsLoggedWithTheReason)
{
    const std::vector<std::string> lines = {OldLine1, OldLine2};
    const std::string path = WriteHistoric("iss.txt", lines);
    AddToIndex(NewLine1, OldLine2);
    std::filesystem::permissions(historic.Path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);

    // The child reports through its exit code: 0 when the update answered and logged the reason.
    const int childResult = RunInChild(
        [&] {
            const bool answered = UpdateFromActiveList(index, "25544", ReadHistoric(path), updates);
            updates.Commit();
            return answered && ui.LogLines() ==
                                   std::vector<std::string>{
                                       "*** Cannot write iss.txt: Permission denied"}
                       ? 0
                       : 1;
        },
        ChildRights::Unprivileged);

    EXPECT_EQ(childResult, 0);
    EXPECT_EQ(ReadBytes(path), CrLfText(lines));
    const auto entries = std::distance(std::filesystem::directory_iterator(historic.Path()),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1) << "no temporary file may be left beside iss.txt";
}

TEST_F(HistoricArchivePosixTest, ReadOnlyFileIsLoggedAndLeftAsItIs)
{
    const std::vector<std::string> lines = {OldLine1, OldLine2};
    const std::string path = WriteHistoric("iss.txt", lines);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    AddToIndex(NewLine1, OldLine2);

    RunStep(Folder());

    EXPECT_EQ(ReadBytes(path), CrLfText(lines));
    EXPECT_THAT(ui.LogLines(), ElementsAre("*** Cannot write iss.txt: Permission denied"));
}

// Rewrites are committed in batches in the background while the next files are read; the log
// still follows the files one by one. Every other file is up to date, so that a plain line
// follows each batch handed over, and some rewrites fail.
TEST_F(HistoricArchivePosixTest, LogFollowsTheFilesInOrderAcrossBatches)
{
    constexpr int FileCount = 1200; // several batches
    for (int i = 0; i < FileCount; ++i) {
        const std::string number = std::to_string(10'000 + i);
        WriteHistoric(number + ".txt",
                      {SyntheticLine1(number, "24001.50000000"), SyntheticLine2(number)});
    }
    std::vector<std::string> listed;
    ListFiles(Folder() + "*.txt", listed);
    std::vector<std::string> expected;
    for (std::size_t position = 0; position < listed.size(); ++position) {
        const std::string name = ExtractFileName(listed[position]);
        const std::string number = name.substr(0, 5);
        const bool newer = position % 2 == 0;
        AddToIndex(SyntheticLine1(number, newer ? "24002.50000000" : "24001.50000000"),
                   SyntheticLine2(number));
        if (!newer) {
            expected.push_back(name + " is up to date");
        } else if (position % 10 == 4) {
            std::filesystem::permissions(listed[position], std::filesystem::perms::owner_read);
            expected.push_back("*** Cannot write " + name + ": Permission denied");
        } else {
            expected.push_back("CelesTrak update " + name);
        }
    }

    RunStep(Folder());

    EXPECT_EQ(ui.LogLines(), expected);
}

// A real historic step in a child process, killed in the middle of its batches of rewrites: while
// their temporary files are being written, and while they are being renamed. Every file afterwards
// holds its old or its new content whole, and the next run completes the work.
class KilledHistoricStepTest : public HistoricArchivePosixTest,
                               public ::testing::WithParamInterface<const char*> {
protected:
    static constexpr int FileCount = 600; // more than two batches

    // Line ends of LF alone, so that each file is rewritten whole through a temporary file.
    std::vector<std::string> OldLines(int i) const
    {
        const std::string number = std::to_string(10'000 + i);
        std::vector<std::string> lines;
        for (int pair = 0; pair < 40; ++pair) {
            lines.push_back(SyntheticLine1(number, std::to_string(24001 + pair) + ".50000000"));
            lines.push_back(SyntheticLine2(number));
        }
        return lines;
    }

    std::string OldText(int i) const
    {
        std::string text;
        for (const auto& line : OldLines(i))
            text += line + "\n";
        return text;
    }

    std::string NewText(int i) const
    {
        const std::string number = std::to_string(10'000 + i);
        return CrLfText(OldLines(i)) +
               CrLfText({SyntheticLine1(number, "25001.50000000"), SyntheticLine2(number)});
    }

    std::string PathOf(int i) const { return historic.File(std::to_string(10'000 + i) + ".txt"); }

    bool AnyTemporaryFile() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(historic.Path()))
            if (entry.path().filename().string().ends_with(".tmp-orvane"))
                return true;
        return false;
    }
};

TEST_P(KilledHistoricStepTest, LeavesEveryFileOldOrNew)
{
    for (int i = 0; i < FileCount; ++i) {
        WriteBytes(PathOf(i), OldText(i));
        const std::string number = std::to_string(10'000 + i);
        AddToIndex(SyntheticLine1(number, "25001.50000000"), SyntheticLine2(number));
    }
    std::vector<std::string> listed;
    ListFiles(Folder() + "*.txt", listed);
    const std::string firstRewritten = listed.front();
    const bool duringRenames = std::string(GetParam()) == "WhileRenaming";

    const int child = StartChild([&] {
        RunStep(Folder());
        return 0;
    });
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto momentCame = [&] {
        return duringRenames ? ReadBytes(firstRewritten).size() > OldText(0).size()
                             : AnyTemporaryFile();
    };
    while (!momentCame() && std::chrono::steady_clock::now() < deadline)
        ;
    kill(child, SIGKILL);
    EXPECT_EQ(WaitForChild(child), -1) << "the step ended before it could be killed";

    int renewed = 0;
    for (int i = 0; i < FileCount; ++i) {
        const std::string bytes = ReadBytes(PathOf(i));
        EXPECT_TRUE(bytes == OldText(i) || bytes == NewText(i)) << PathOf(i);
        renewed += bytes == NewText(i);
    }
    EXPECT_LT(renewed, FileCount);

    RunStep(Folder());
    for (int i = 0; i < FileCount; ++i)
        EXPECT_EQ(ReadBytes(PathOf(i)), NewText(i)) << PathOf(i);
}

INSTANTIATE_TEST_SUITE_P(Moments, KilledHistoricStepTest,
                         ::testing::Values("WhileWritingTemporaryFiles", "WhileRenaming"),
                         [](const auto& info) { return std::string(info.param); });

// A write that fails halfway (here at a file-size limit) leaves the file as it was, is logged with
// its reason, and costs only its own file.
TEST_F(HistoricArchivePosixTest, FailingAppendLeavesTheFileWholeAndIsLogged)
{
    const std::string small = WriteHistoric("small.txt", History("25545", 1));
    const std::string large = WriteHistoric("large.txt", History("25544", 3));
    AddToIndex(SyntheticLine1("25545", "25001.50000000"), SyntheticLine2("25545"));
    AddToIndex(LaterLine1, NewLine2);
    const auto limit = static_cast<rlim_t>(fs::file_size(small) + 142);

    const int child = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit sizeLimit{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &sizeLimit) != 0)
            return 98;
        RunStep(Folder());
        std::vector<std::string> lines = ui.LogLines();
        std::sort(lines.begin(), lines.end());
        return lines == std::vector<std::string>{"*** Cannot write large.txt: File too large",
                                                 "CelesTrak update small.txt"} &&
                       ui.failures == 1
                   ? 0
                   : 1;
    });

    EXPECT_EQ(child, 0);
    EXPECT_EQ(ReadBytes(large), CrLfText(History("25544", 3)));
    EXPECT_EQ(ReadBytes(small),
              CrLfText(History("25545", 1)) +
                  CrLfText({SyntheticLine1("25545", "25001.50000000"), SyntheticLine2("25545")}));
}

// With no thread to be had (a process limit of the user nobody), the step does all the work
// itself, commits included.
TEST_F(HistoricArchivePosixTest, ThreadsThatCannotStartLeaveTheWorkToTheStep)
{
    constexpr int FileCount = 600; // more than two batches
    std::vector<std::string> expected;
    for (int i = 0; i < FileCount; ++i) {
        const std::string number = std::to_string(10'000 + i);
        // Every other file is rewritten, so that both kinds of write go through the batches.
        WriteBytes(historic.File(number + ".txt"),
                   Joined(History(number, 2), i % 2 == 0 ? "\r\n" : "\n"));
        AddToIndex(SyntheticLine1(number, "25001.50000000"), SyntheticLine2(number));
        expected.push_back("CelesTrak update " + number + ".txt");
    }
    fs::permissions(historic.Path(), fs::perms::all, fs::perm_options::add);
    for (const auto& entry : fs::directory_iterator(historic.Path()))
        fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);

    const int child = RunInChild(
        [&] {
            const rlimit noThreads{0, 0};
            if (setrlimit(RLIMIT_NPROC, &noThreads) != 0)
                return 98;
            RunStep(Folder());
            std::vector<std::string> lines = ui.LogLines();
            std::sort(lines.begin(), lines.end());
            return lines == expected ? 0 : 1;
        },
        ChildRights::Unprivileged);

    EXPECT_EQ(child, 0);
    for (int i = 0; i < FileCount; ++i) {
        const std::string number = std::to_string(10'000 + i);
        EXPECT_EQ(ReadBytes(historic.File(number + ".txt")),
                  CrLfText(History(number, 2)) +
                      CrLfText({SyntheticLine1(number, "25001.50000000"), SyntheticLine2(number)}));
    }
}

// Runs of the step, each offering a later set, killed at random moments: afterwards every file
// is a series of whole pairs with rising epochs, and one more run brings each up to date.
TEST_F(HistoricArchivePosixTest, StepsKilledAtRandomMomentsLeaveOnlyWholePairs)
{
    constexpr int FileCount = 200;
    for (int i = 0; i < FileCount; ++i) {
        const std::string number = std::to_string(10'000 + i);
        // Every third file in another form, so that rewrites are killed too.
        WriteBytes(historic.File(number + ".txt"),
                   Joined(History(number, 2), i % 3 == 0 ? "\n" : "\r\n"));
    }
    std::mt19937 random(20261216);
    const auto offer = [&](int round) {
        index = CatalogueIndex();
        for (int i = 0; i < FileCount; ++i) {
            const std::string number = std::to_string(10'000 + i);
            AddToIndex(SyntheticLine1(number, std::to_string(25001 + round) + ".50000000"),
                       SyntheticLine2(number));
        }
    };
    constexpr int Kills = 12;
    for (int kill = 0; kill < Kills; ++kill) {
        const int child = StartChild([&] {
            for (int round = kill * 100;; ++round) {
                offer(round);
                RunStep(Folder());
            }
            return 0;
        });
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 300));
        ::kill(child, SIGKILL);
        WaitForChild(child);
    }

    offer(Kills * 100);
    RunStep(Folder());
    for (const auto& line : ui.LogLines())
        EXPECT_TRUE(line.starts_with("CelesTrak update ") ||
                    line.ends_with(": an unfinished element set at the end was removed"))
            << line;
    for (int i = 0; i < FileCount; ++i) {
        const std::string number = std::to_string(10'000 + i);
        const std::string bytes = ReadBytes(historic.File(number + ".txt"));
        const auto lines = SplitTextLines(bytes);
        ASSERT_EQ(lines.size() % 2, 0u) << number;
        std::optional<EpochInstant> previous;
        for (std::size_t pair = 0; pair < lines.size(); pair += 2) {
            EXPECT_EQ(lines[pair].substr(0, 7), "1 " + number);
            EXPECT_EQ(lines[pair + 1], SyntheticLine2(number));
            const auto epoch = TleEpochInstant(EpochText(lines[pair]));
            ASSERT_TRUE(epoch) << number << " pair " << pair / 2;
            EXPECT_TRUE(!previous || *previous < *epoch) << number << " pair " << pair / 2;
            previous = epoch;
        }
        EXPECT_EQ(lines[lines.size() - 2],
                  SyntheticLine1(number, std::to_string(25001 + Kills * 100) + ".50000000"));
        EXPECT_TRUE(bytes.ends_with("\r\n"));
    }
}

} // namespace
} // namespace orvane::test
