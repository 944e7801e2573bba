#include "ArchiveTest.h"

#include "archive/HistoricArchive.h"
#include "elements/TextFile.h"
#include "support/ForkedChild.h"
#include "utils/Paths.h"
#include "utils/Utils.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <csignal>
#include <filesystem>
#include <random>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

ino_t InodeOf(const std::string& path)
{
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_ino;
}

// A history of the number with pairs of epochs 24001.5, 24002.5, ...
std::vector<std::string> History(const std::string& number, int pairs)
{
    std::vector<std::string> lines;
    for (int pair = 0; pair < pairs; ++pair) {
        lines.push_back(SyntheticLine1(number, std::to_string(24001 + pair) + ".50000000"));
        lines.push_back(SyntheticLine2(number));
    }
    return lines;
}

const std::string NewLine1 = SyntheticLine1("25544", "25001.50000000");
const std::string NewLine2 = SyntheticLine2("25544");
const std::string NewPair = CrLfText({NewLine1, NewLine2});

class HistoricAppendTest : public ArchiveTest {};

struct FormCase {
    const char* what;
    std::string bytes;
    bool inPlace;

    friend std::ostream& operator<<(std::ostream& out, const FormCase& c) { return out << c.what; }
};

class FileFormTest : public HistoricAppendTest, public ::testing::WithParamInterface<FormCase> {};

// A file in the program's own form gets the pair added where it lies; any other is rewritten
// whole into that form once, and appended to from then on. The bytes are the same either way.
TEST_P(FileFormTest, OwnFormIsAppendedInPlaceAndAnyOtherRewrittenIntoIt)
{
    const std::string path = historic.File("iss.txt");
    WriteBytes(path, GetParam().bytes);
    const ino_t before = InodeOf(path);
    AddToIndex(NewLine1, NewLine2);

    UpdateHistoricData(ctx, Folder());

    const std::string canonical = CrLfText(History("25544", 3));
    EXPECT_EQ(ReadBytes(path), canonical + NewPair);
    EXPECT_EQ(InodeOf(path) == before, GetParam().inPlace);
    EXPECT_THAT(ui.LogLines(), ElementsAre("CelesTrak update iss.txt"));

    // The next run appends to what the first one wrote.
    const ino_t rewritten = InodeOf(path);
    const std::string later = SyntheticLine1("25544", "25002.50000000");
    index = CatalogueIndex();
    AddToIndex(later, NewLine2);
    UpdateHistoricData(ctx, Folder());
    EXPECT_EQ(ReadBytes(path), canonical + NewPair + CrLfText({later, NewLine2}));
    EXPECT_EQ(InodeOf(path), rewritten);
}

std::string Joined(const std::vector<std::string>& lines, const std::string& lineBreak)
{
    std::string text;
    for (const auto& line : lines)
        text += line + lineBreak;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FileFormTest,
    ::testing::Values(
        FormCase{"CrLf", CrLfText(History("25544", 3)), true},
        FormCase{"Lf", Joined(History("25544", 3), "\n"), false},
        FormCase{"Cr", Joined(History("25544", 3), "\r"), false},
        FormCase{"NoFinalLineBreak",
                 CrLfText(History("25544", 3)).substr(0, CrLfText(History("25544", 3)).size() - 2),
                 false},
        FormCase{"Utf8ByteOrderMark", "\xEF\xBB\xBF" + CrLfText(History("25544", 3)), false},
        FormCase{"LfInTheMiddle",
                 CrLfText(History("25544", 1)) + Joined({History("25544", 2)[2]}, "\n") +
                     CrLfText({History("25544", 3)[3], History("25544", 3)[4],
                               History("25544", 3)[5]}),
                 false}),
    [](const auto& info) { return std::string(info.param.what); });

// What an append cut short leaves, for every length it can have: the next run cuts it off, says
// so, and appends the newer pair. Where it stops after a whole line 2 the pair is whole and stays.
TEST_F(HistoricAppendTest, AppendCutShortAtEveryByteIsRepairedByTheNextRun)
{
    const std::string history = CrLfText(History("25544", 3));
    const std::string torn = CrLfText({SyntheticLine1("25544", "24999.50000000"), NewLine2});
    const std::string path = historic.File("iss.txt");
    AddToIndex(NewLine1, NewLine2);
    for (std::size_t length = 0; length <= torn.size(); ++length) {
        for (const bool zeros : {false, true}) {
            SCOPED_TRACE("length " + std::to_string(length) + (zeros ? " and zero bytes" : ""));
            const bool whole = length >= 140; // line 2 complete, with or without its line break
            if (zeros && (length == 0 || whole))
                continue;
            WriteBytes(path, history + torn.substr(0, length) + (zeros ? std::string(9, '\0') : ""));
            ui.events.clear();

            UpdateHistoricData(ctx, Folder());

            if (whole) {
                EXPECT_EQ(ReadBytes(path), history + torn + NewPair);
                EXPECT_THAT(ui.LogLines(), ElementsAre("CelesTrak update iss.txt"));
            } else {
                EXPECT_EQ(ReadBytes(path), history + NewPair);
                if (length == 0 && !zeros)
                    EXPECT_THAT(ui.LogLines(), ElementsAre("CelesTrak update iss.txt"));
                else
                    EXPECT_THAT(ui.LogLines(),
                                ElementsAre("*** iss.txt: an unfinished element set at the end "
                                            "was removed",
                                            "CelesTrak update iss.txt"));
            }
        }
    }
}

struct KeptEndCase {
    const char* what;
    std::string end;

    friend std::ostream& operator<<(std::ostream& out, const KeptEndCase& c)
    {
        return out << c.what;
    }
};

class KeptEndTest : public HistoricAppendTest, public ::testing::WithParamInterface<KeptEndCase> {};

// Only what an append of the program can have left is cut: whatever else ends the file stays,
// and the file is judged as it stands.
TEST_P(KeptEndTest, IsNeverCut)
{
    const std::string bytes = CrLfText(History("25544", 3)) + GetParam().end;
    const std::string path = historic.File("iss.txt");
    WriteBytes(path, bytes);
    AddToIndex(NewLine1, NewLine2);

    UpdateHistoricData(ctx, Folder());

    EXPECT_TRUE(ReadBytes(path).starts_with(bytes));
    for (const auto& line : ui.LogLines())
        EXPECT_EQ(line.find("unfinished"), std::string::npos) << line;
}

std::string WithDigitChanged(std::string line, std::size_t column)
{
    line[column - 1] = line[column - 1] == '9' ? '8' : static_cast<char>(line[column - 1] + 1);
    return line;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, KeptEndTest,
    ::testing::Values(
        KeptEndCase{"PairOfAnotherSatellite", SyntheticLine1("25545", "24999.5000000")},
        KeptEndCase{"Line1WithAWrongCheckDigit",
                    CrLfText({WithDigitChanged(SyntheticLine1("25544", "24999.50000000"), 69)})},
        KeptEndCase{"WholePairWithAWrongCheckDigit",
                    CrLfText({SyntheticLine1("25544", "24999.50000000"),
                              WithDigitChanged(NewLine2, 69)})},
        KeptEndCase{"EmptyLine", "\r\n"},
        KeptEndCase{"NameLine", "ISS (ZARYA)"},
        KeptEndCase{"NulInTheMiddleOfTheRest", std::string("1 25544U\0 98067A", 16)}),
    [](const auto& info) { return std::string(info.param.what); });

struct ChecksumCase {
    const char* what;
    int line;          // 1 or 2
    std::size_t column; // of the digit changed
};

// Real element sets with one digit changed: the set is not appended, the failure is logged, and
// the file keeps its bytes.
TEST_F(HistoricAppendTest, SetThatFailsItsChecksumIsNotAppended)
{
    auto history = RealLines(Noaa20History);
    const std::string realLine1 = history[history.size() - 2];
    const std::string realLine2 = history.back();
    history.resize(history.size() - 2);
    const std::string path = WriteHistoric("noaa 20.txt", history);
    const ChecksumCase cases[] = {
        {"EpochDigit", 1, 25}, {"DragTermDigit", 1, 40}, {"CheckDigitItself", 1, 69},
        {"InclinationDigit", 2, 10}, {"MeanMotionDigit", 2, 60}, {"RevolutionDigit", 2, 68}};
    for (const ChecksumCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line1 = c.line == 1 ? WithDigitChanged(realLine1, c.column) : realLine1;
        const std::string line2 = c.line == 2 ? WithDigitChanged(realLine2, c.column) : realLine2;
        ui.events.clear();

        EXPECT_FALSE(AppendIfNewer("43013", line1, line2, ReadHistoric(path), "EUMETSAT", updates));
        updates.Commit();

        EXPECT_EQ(ReadBytes(path), CrLfText(history));
        EXPECT_THAT(ui.LogLines(),
                    ElementsAre("*** noaa 20.txt: the element set from EUMETSAT fails its checksum"));
    }
    // The real set as it is passes.
    ui.events.clear();
    EXPECT_TRUE(AppendIfNewer("43013", realLine1, realLine2, ReadHistoric(path), "EUMETSAT", updates));
    updates.Commit();
    EXPECT_EQ(ReadBytes(path), CrLfText(history) + CrLfText({realLine1, realLine2}));
}

TEST_F(HistoricAppendTest, LinesThatAreNot69CharactersLongFailTheChecksum)
{
    const std::string path = WriteHistoric("iss.txt", History("25544", 1));
    for (const std::string& line1 : {NewLine1.substr(0, 68), NewLine1 + " ", std::string("1 25544U")}) {
        ui.events.clear();
        EXPECT_FALSE(AppendIfNewer("25544", line1, NewLine2, ReadHistoric(path), "CelesTrak", updates));
        updates.Commit();
        EXPECT_THAT(ui.LogLines(),
                    ElementsAre("*** iss.txt: the element set from CelesTrak fails its checksum"));
    }
    EXPECT_EQ(ReadBytes(path), CrLfText(History("25544", 1)));
}

TEST_F(HistoricAppendTest, FileOverTheSizeLimitIsNotReadAndIsLogged)
{
    const std::string big = historic.File("Big.txt");
    WriteBytes(big, CrLfText(History("25544", 1)));
    fs::resize_file(big, LargestHistoricFile + 1);
    const std::string path = WriteHistoric("sat.txt", History("25545", 1));
    AddToIndex(SyntheticLine1("25545", "25001.50000000"), SyntheticLine2("25545"));
    AddToIndex(NewLine1, NewLine2);

    UpdateHistoricData(ctx, Folder());

    EXPECT_EQ(fs::file_size(big), LargestHistoricFile + 1);
    EXPECT_THAT(ui.LogLines(), ::testing::UnorderedElementsAre(
                                   "*** big.txt is too large (" +
                                       std::to_string(LargestHistoricFile + 1) + " bytes)",
                                   "CelesTrak update sat.txt"));
    EXPECT_EQ(ui.failures, 1);
}

// Another program appends between the read and the write: its pair is kept, and the file is
// handed back to be decided anew, in the program's own form and in any other.
TEST_F(HistoricAppendTest, PairAnotherProgramAppendedMeanwhileIsKept)
{
    for (const std::string lineBreak : {"\r\n", "\n"}) {
        SCOPED_TRACE(lineBreak == "\n" ? "rewritten" : "appended in place");
        const std::string path = historic.File("iss.txt");
        WriteBytes(path, Joined(History("25544", 2), lineBreak));
        const HistoricFile read = ReadHistoric(path);
        const std::string theirs = Joined({SyntheticLine1("25544", "24500.50000000"), NewLine2}, lineBreak);
        std::ofstream(path, std::ios::binary | std::ios::app) << theirs;
        ui.events.clear();

        EXPECT_TRUE(AppendIfNewer("25544", NewLine1, NewLine2, read, "CelesTrak", updates));
        updates.Commit();

        EXPECT_EQ(ReadBytes(path), Joined(History("25544", 2), lineBreak) + theirs);
        EXPECT_THAT(updates.TakeChangedFiles(), ElementsAre(path));
        EXPECT_THAT(ui.LogLines(), IsEmpty());
    }
}

// A write that fails halfway (here at a file-size limit) leaves the file as it was, is logged with
// its reason, and costs only its own file.
TEST_F(HistoricAppendTest, FailingAppendLeavesTheFileWholeAndIsLogged)
{
    const std::string small = WriteHistoric("small.txt", History("25545", 1));
    const std::string large = WriteHistoric("large.txt", History("25544", 3));
    AddToIndex(SyntheticLine1("25545", "25001.50000000"), SyntheticLine2("25545"));
    AddToIndex(NewLine1, NewLine2);
    const auto limit = static_cast<rlim_t>(fs::file_size(small) + 142);

    const int child = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit sizeLimit{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &sizeLimit) != 0)
            return 98;
        UpdateHistoricData(ctx, Folder());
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
    EXPECT_EQ(ReadBytes(small), CrLfText(History("25545", 1)) +
                                    CrLfText({SyntheticLine1("25545", "25001.50000000"),
                                              SyntheticLine2("25545")}));
}

// With no thread to be had (a process limit of the user nobody), the step does all the work
// itself, commits included.
TEST_F(HistoricAppendTest, ThreadsThatCannotStartLeaveTheWorkToTheStep)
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
            UpdateHistoricData(ctx, Folder());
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
TEST_F(HistoricAppendTest, StepsKilledAtRandomMomentsLeaveOnlyWholePairs)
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
                UpdateHistoricData(ctx, Folder());
            }
            return 0;
        });
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 300));
        ::kill(child, SIGKILL);
        WaitForChild(child);
    }

    offer(Kills * 100);
    UpdateHistoricData(ctx, Folder());
    for (const auto& line : ui.LogLines())
        EXPECT_TRUE(line.starts_with("CelesTrak update ") ||
                    line.ends_with(": an unfinished element set at the end was removed"))
            << line;
    for (int i = 0; i < FileCount; ++i) {
        const std::string number = std::to_string(10'000 + i);
        const std::string bytes = ReadBytes(historic.File(number + ".txt"));
        const auto lines = SplitTextLines(bytes);
        ASSERT_EQ(lines.size() % 2, 0u) << number;
        double previous = 0;
        for (std::size_t pair = 0; pair < lines.size(); pair += 2) {
            EXPECT_EQ(lines[pair].substr(0, 7), "1 " + number);
            EXPECT_EQ(lines[pair + 1], SyntheticLine2(number));
            const double epoch = std::stod(lines[pair].substr(18, 14));
            EXPECT_GT(epoch, previous) << number << " pair " << pair / 2;
            previous = epoch;
        }
        EXPECT_EQ(lines[lines.size() - 2],
                  SyntheticLine1(number, std::to_string(25001 + Kills * 100) + ".50000000"));
        EXPECT_TRUE(bytes.ends_with("\r\n"));
    }
}

} // namespace
} // namespace orvane::test
