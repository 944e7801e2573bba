#include "ArchiveTest.h"

#include "archive/HistoricArchive.h"
#include "support/ForkedChild.h"
#include "utils/Paths.h"
#include "utils/Utils.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <sstream>

#include <chrono>
#include <csignal>

#include <sys/stat.h>

namespace orvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class HistoricArchiveTest : public ArchiveTest {};

TEST_F(HistoricArchiveTest, RealSetFromTheIndexIsAppendedAfterTheUnchangedFile)
{
    auto pairs = RealLines(Noaa20History);
    const std::string newLine1 = pairs[pairs.size() - 2];
    const std::string newLine2 = pairs.back();
    pairs.resize(pairs.size() - 2);
    const std::string path = WriteHistoric("noaa 20.txt", pairs);
    AddToIndex(newLine1, newLine2, "NOAA 20 (JPSS-1)");

    UpdateHistoricData(ctx, Folder());

    EXPECT_EQ(ReadBytes(path), CrLfText(pairs) + newLine1 + "\r\n" + newLine2 + "\r\n");
    EXPECT_THAT(ui.LogLines(), ElementsAre("CelesTrak update noaa 20.txt"));
}

struct EpochCase {
    const char* fileEpoch;
    const char* newEpoch;
    bool appended;

    friend std::ostream& operator<<(std::ostream& out, const EpochCase& c)
    {
        return out << c.fileEpoch << " then " << c.newEpoch;
    }
};

class EpochComparisonTest : public HistoricArchiveTest,
                            public ::testing::WithParamInterface<EpochCase> {};

TEST_P(EpochComparisonTest, OnlyAStrictlyLargerEpochIsAppended)
{
    const auto& param = GetParam();
    const std::vector<std::string> lines = {
        SyntheticLine1("25544", "23365.10000000"), SyntheticLine2("25544"),
        SyntheticLine1("25544", param.fileEpoch), SyntheticLine2("25544")};
    const std::string path = WriteHistoric("iss.txt", lines);
    const std::string newLine1 = SyntheticLine1("25544", param.newEpoch);
    AddToIndex(newLine1, SyntheticLine2("25544"));

    UpdateHistoricData(ctx, Folder());

    if (param.appended) {
        EXPECT_EQ(ReadBytes(path),
                  CrLfText(lines) + newLine1 + "\r\n" + SyntheticLine2("25544") + "\r\n");
        EXPECT_THAT(ui.LogLines(), ElementsAre("CelesTrak update iss.txt"));
    } else {
        EXPECT_EQ(ReadBytes(path), CrLfText(lines));
        EXPECT_THAT(ui.LogLines(), ElementsAre("iss.txt is up to date"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Epochs, EpochComparisonTest,
    ::testing::Values(EpochCase{"24001.50000000", "24001.50000001", true},
                      EpochCase{"24001.50000000", "24001.50000000", false},
                      EpochCase{"24001.50000000", "24001.49999999", false},
                      // Across the change of century the later set is the smaller number.
                      EpochCase{"99365.90000000", "00001.10000000", false}));

// Under a decimal comma a locale-bound reading would stop both epochs at the point, and take the
// file as up to date.
TEST_F(HistoricArchiveTest, EpochsAreReadWithAPointUnderALocaleWithADecimalComma)
{
    struct CLocaleAfterwards {
        ~CLocaleAfterwards() { std::setlocale(LC_ALL, "C"); }
    } restore;
    bool set = false;
    for (const char* name : {"de_DE.UTF-8", "German_Germany.1252", "de-DE"})
        if (!set && std::setlocale(LC_ALL, name) != nullptr)
            set = true;
    ASSERT_TRUE(set) << "no German locale is installed (on Debian: locales-all)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const std::vector<std::string> lines = {SyntheticLine1("25544", "24001.50000000"),
                                            SyntheticLine2("25544")};
    WriteHistoric("iss.txt", lines);
    AddToIndex(SyntheticLine1("25544", "24001.75000000"), SyntheticLine2("25544"));

    UpdateHistoricData(ctx, Folder());

    EXPECT_THAT(ui.LogLines(), ElementsAre("CelesTrak update iss.txt"));
}

struct InvalidFileCase {
    const char* what;
    std::vector<std::string> lines;

    friend std::ostream& operator<<(std::ostream& out, const InvalidFileCase& c)
    {
        return out << c.what;
    }
};

class InvalidHistoricFileTest : public HistoricArchiveTest,
                                public ::testing::WithParamInterface<InvalidFileCase> {};

// The index holds a newer set for every number used, so a file that were not skipped would be
// updated and logged.
TEST_P(InvalidHistoricFileTest, IsSkippedWithoutTrace)
{
    for (const char* number : {"25544", "00005", "T0000", "25545"})
        AddToIndex(SyntheticLine1(number, "25001.00000000"), SyntheticLine2(number));
    const std::string bytes = CrLfText(GetParam().lines);
    const std::string path = historic.File("sat.txt");
    WriteBytes(path, bytes);

    UpdateHistoricData(ctx, Folder());

    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_THAT(ui.LogLines(), IsEmpty());
}

const std::string OldLine1 = SyntheticLine1("25544", "24001.50000000");
const std::string OldLine2 = SyntheticLine2("25544");

INSTANTIATE_TEST_SUITE_P(
    Files, InvalidHistoricFileTest,
    ::testing::Values(
        InvalidFileCase{"Empty", {}}, InvalidFileCase{"OneLine", {OldLine2}},
        InvalidFileCase{"NameLineFirst", {"ISS (ZARYA)", OldLine1, OldLine2}},
        InvalidFileCase{"EmptyLineAtTheEnd", {OldLine1, OldLine2, ""}},
        InvalidFileCase{"TwoLines2", {OldLine2, OldLine2}},
        InvalidFileCase{"FirstPairOfAnotherNumber",
                        {SyntheticLine1("25545", "24001.00000000"), SyntheticLine2("25545"),
                         OldLine1, OldLine2}},
        InvalidFileCase{"NumberBelow900",
                        {SyntheticLine1("00005", "24001.5"), SyntheticLine2("00005")}},
        InvalidFileCase{"NumberBeginsWithALetter",
                        {SyntheticLine1("T0000", "24001.5"), SyntheticLine2("T0000")}},
        InvalidFileCase{"LastLineEndsBeforeTheNumber", {"1 ", "2 "}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(HistoricArchiveTest, FileNameIsLoggedWithAsciiLettersInLowerCase)
{
    WriteHistoric("NOAA 19.TXT",
                  {SyntheticLine1("33591", "24001.50000000"), SyntheticLine2("33591")});
    WriteHistoric("NOAA 18.Txt",
                  {SyntheticLine1("28654", "24001.50000000"), SyntheticLine2("28654")});
    AddToIndex(SyntheticLine1("33591", "24002.50000000"), SyntheticLine2("33591"));
    AddToIndex(SyntheticLine1("28654", "24001.50000000"), SyntheticLine2("28654"));

    UpdateHistoricData(ctx, Folder());

    EXPECT_THAT(ui.LogLines(), ::testing::UnorderedElementsAre("CelesTrak update noaa 19.txt",
                                                               "noaa 18.txt is up to date"));
}

struct IndexEntryCase {
    const char* what;
    std::string entry;

    friend std::ostream& operator<<(std::ostream& out, const IndexEntryCase& c)
    {
        return out << c.what;
    }
};

class UnusableIndexEntryTest : public HistoricArchiveTest,
                               public ::testing::WithParamInterface<IndexEntryCase> {};

TEST_P(UnusableIndexEntryTest, ChangesNothing)
{
    const std::vector<std::string> lines = {OldLine1, OldLine2};
    const std::string path = WriteHistoric("iss.txt", lines);
    if (!GetParam().entry.empty())
        index.Append(GetParam().entry);

    EXPECT_FALSE(UpdateFromActiveList(ctx, "25544", ReadHistoric(path), updates));
    UpdateHistoricData(ctx, Folder());

    EXPECT_EQ(ReadBytes(path), CrLfText(lines));
    EXPECT_THAT(ui.LogLines(), IsEmpty());
}

const std::string NewLine1 = SyntheticLine1("25544", "24002.50000000");

INSTANTIATE_TEST_SUITE_P(
    Entries, UnusableIndexEntryTest,
    ::testing::Values(
        IndexEntryCase{"NotInTheIndex", ""},
        IndexEntryCase{"Line1OfAnotherNumber",
                       "25544=ISS|" + SyntheticLine1("25545", "24002.50000000") + "|" + OldLine2},
        IndexEntryCase{"Line2OfAnotherNumber",
                       "25544=ISS|" + NewLine1 + "|" + SyntheticLine2("25545")},
        IndexEntryCase{"NameWithABar", "25544=ISS|ZARYA|" + NewLine1 + "|" + OldLine2},
        IndexEntryCase{"LinesSwapped", "25544=ISS|" + OldLine2 + "|" + NewLine1}),
    [](const auto& info) { return std::string(info.param.what); });

struct AppendCase {
    const char* what;
    std::string newLine1;
    std::string fileBytes;
    bool result;

    friend std::ostream& operator<<(std::ostream& out, const AppendCase& c)
    {
        return out << c.what;
    }
};

class AppendIfNewerResultTest : public HistoricArchiveTest,
                                public ::testing::WithParamInterface<AppendCase> {};

// Whenever nothing can be compared the file stays as it was and nothing is logged; the result
// says whether the source counts as having answered.
TEST_P(AppendIfNewerResultTest, LeavesTheFileAndTheLogAlone)
{
    const auto& param = GetParam();
    const std::string path = historic.File("iss.txt");
    WriteBytes(path, param.fileBytes);

    EXPECT_EQ(AppendIfNewer("25544", param.newLine1, OldLine2, ReadHistoric(path), "CelesTrak",
                            updates),
              param.result);
    updates.Commit();

    EXPECT_EQ(ReadBytes(path), param.fileBytes);
    EXPECT_THAT(ui.LogLines(), IsEmpty());
}

const std::string ValidFile = CrLfText({OldLine1, OldLine2});

INSTANTIATE_TEST_SUITE_P(
    Results, AppendIfNewerResultTest,
    ::testing::Values(
        AppendCase{"OtherNumber", SyntheticLine1("25545", "24002.5"), ValidFile, false},
        AppendCase{"FileOfOneLine", NewLine1, CrLfText({OldLine1}), false},
        AppendCase{"EpochWithDecimalComma", SyntheticLine1("25544", "24002,50000000"), ValidFile,
                   true},
        AppendCase{"EpochWithTrailingLetter", SyntheticLine1("25544", "24002.5000000X"),
                   ValidFile, true},
        AppendCase{"FileEpochNoNumber", NewLine1,
                   CrLfText({"1 25544U 98067A   not-an-epoch  ", OldLine2}), true}),
    [](const auto& info) { return std::string(info.param.what); });

// Run as the user nobody, for whom a file without read permission is unreadable for real; the
// child hands its log lines back in a file.
TEST_F(HistoricArchiveTest, UnreadableEntriesAreLoggedAndPassedOver)
{
    const std::vector<std::string> numbers = {"25544", "25545", "25546", "25547"};
    for (const auto& number : numbers) {
        const std::string path = WriteHistoric(
            number + ".txt", {SyntheticLine1(number, "24001.50000000"), SyntheticLine2(number)});
        std::filesystem::permissions(path, std::filesystem::perms::all &
                                               ~std::filesystem::perms::others_exec &
                                               ~std::filesystem::perms::group_exec &
                                               ~std::filesystem::perms::owner_exec);
        AddToIndex(SyntheticLine1(number, "24002.50000000"), SyntheticLine2(number));
    }
    std::filesystem::permissions(historic.Path(), std::filesystem::perms::all);
    std::filesystem::create_directory(historic.File("folder.txt"));
    ASSERT_EQ(mkfifo(historic.File("pipe.txt").c_str(), 0666), 0);
    std::filesystem::create_symlink("missing", historic.File("dangling.txt"));
    WriteHistoric("secret.txt", {OldLine1, OldLine2});
    std::filesystem::permissions(historic.File("secret.txt"), std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::owner_write);
    TempDir results;
    std::filesystem::permissions(results.Path(), std::filesystem::perms::all);
    const std::string logFile = results.File("log");

    EXPECT_EQ(RunInChild(
                  [&] {
                      UpdateHistoricData(ctx, Folder());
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

struct NulCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> logLines;
    std::string bytesAfterwards;

    friend std::ostream& operator<<(std::ostream& out, const NulCase& c) { return out << c.what; }
};

class NulCharacterTest : public HistoricArchiveTest, public ::testing::WithParamInterface<NulCase> {};

// Reading stops at a NUL character, so a rewrite would cut the file off there.
TEST_P(NulCharacterTest, OnlyAFileWithoutNulCharacterIsRewritten)
{
    const std::string path = historic.File("iss.txt");
    WriteBytes(path, GetParam().bytes);
    AddToIndex(NewLine1, OldLine2);

    UpdateHistoricData(ctx, Folder());

    EXPECT_EQ(ReadBytes(path), GetParam().bytesAfterwards);
    EXPECT_EQ(ui.LogLines(), GetParam().logLines);
}

// The valid file in UTF-16 LE with its byte-order mark: zero bytes, but no NUL character.
std::string Utf16Le(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (char ch : ascii)
        bytes += std::string{ch, '\0'};
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, NulCharacterTest,
    ::testing::Values(
        NulCase{"NulAfterTheLastPair", CrLfText({OldLine1, OldLine2}) + '\0' + "rest\r\n",
                {"*** Skipped iss.txt: it holds a NUL character"},
                CrLfText({OldLine1, OldLine2}) + '\0' + "rest\r\n"},
        NulCase{"Utf16WithoutNul", Utf16Le(CrLfText({OldLine1, OldLine2})),
                {"CelesTrak update iss.txt"}, CrLfText({OldLine1, OldLine2, NewLine1, OldLine2})},
        NulCase{"Utf16WithNul", Utf16Le(CrLfText({OldLine1, OldLine2}) + '\0' + "x"),
                {"*** Skipped iss.txt: it holds a NUL character"},
                Utf16Le(CrLfText({OldLine1, OldLine2}) + '\0' + "x")}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(HistoricArchiveTest, MissingFolderVisitsNothing)
{
    AddToIndex(NewLine1, OldLine2);

    UpdateHistoricData(ctx, Folder() + "missing/");

    EXPECT_THAT(ui.LogLines(), IsEmpty());
}

TEST_F(HistoricArchiveTest, FileThatCannotBeWrittenStaysWholeAndIsLoggedWithTheReason)
{
    const std::vector<std::string> lines = {OldLine1, OldLine2};
    const std::string path = WriteHistoric("iss.txt", lines);
    AddToIndex(NewLine1, OldLine2);
    std::filesystem::permissions(historic.Path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);

    // The child reports through its exit code: 0 when the update answered and logged the reason.
    const int childResult = RunInChild(
        [&] {
            const bool answered = UpdateFromActiveList(ctx, "25544", ReadHistoric(path), updates);
            updates.Commit();
            return answered && ui.LogLines() == std::vector<std::string>{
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

TEST_F(HistoricArchiveTest, ReadOnlyFileIsLoggedAndLeftAsItIs)
{
    const std::vector<std::string> lines = {OldLine1, OldLine2};
    const std::string path = WriteHistoric("iss.txt", lines);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    AddToIndex(NewLine1, OldLine2);

    UpdateHistoricData(ctx, Folder());

    EXPECT_EQ(ReadBytes(path), CrLfText(lines));
    EXPECT_THAT(ui.LogLines(), ElementsAre("*** Cannot write iss.txt: Permission denied"));
}

// Rewrites are committed in batches in the background while the next files are read; the log
// still follows the files one by one. Every other file is up to date, so that a plain line
// follows each batch handed over, and some rewrites fail.
TEST_F(HistoricArchiveTest, LogFollowsTheFilesInOrderAcrossBatches)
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

    UpdateHistoricData(ctx, Folder());

    EXPECT_EQ(ui.LogLines(), expected);
}

// A real historic step in a child process, killed in the middle of its batches of rewrites: while
// their temporary files are being written, and while they are being renamed. Every file afterwards
// holds its old or its new content whole, and the next run completes the work.
class KilledHistoricStepTest : public HistoricArchiveTest,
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
        UpdateHistoricData(ctx, Folder());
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

    UpdateHistoricData(ctx, Folder());
    for (int i = 0; i < FileCount; ++i)
        EXPECT_EQ(ReadBytes(PathOf(i)), NewText(i)) << PathOf(i);
}

INSTANTIATE_TEST_SUITE_P(Moments, KilledHistoricStepTest,
                         ::testing::Values("WhileWritingTemporaryFiles", "WhileRenaming"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace orvane::test
