#include "ArchiveTest.h"

#include "archive/HistoricArchive.h"
#include "platform/Files.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <fstream>
#include <optional>
#include <filesystem>

namespace orvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

// The file behind the path: it changes when the file is replaced, not when it is appended to.
std::uint64_t InodeOf(const std::string& path)
{
    return platform::IdentityOf(path).value().file;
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

// The history of three pairs in the program's own form, in the other forms a line break or a
// byte-order mark can give it, and in one more.
std::vector<FormCase> FormsWith(std::optional<FormCase> more)
{
    const std::vector<std::string> history = History("25544", 3);
    std::vector<FormCase> forms = {
        {"CrLf", CrLfText(history), true},
        {"Lf", Joined(history, "\n"), false},
        {"Cr", Joined(history, "\r"), false},
        {"Utf8ByteOrderMark", "\xEF\xBB\xBF" + CrLfText(history), false},
        {"LfInTheMiddle",
         CrLfText({history[0], history[1]}) + Joined({history[2]}, "\n") +
             CrLfText({history[3], history[4], history[5]}),
         false},
    };
    if (more)
        forms.push_back(std::move(*more));
    return forms;
}

class FileFormTest : public HistoricAppendTest, public ::testing::WithParamInterface<FormCase> {};

// A file in the program's own form gets the pair added where it lies; any other is rewritten
// whole into that form once, and appended to from then on. The bytes are the same either way.
TEST_P(FileFormTest, OwnFormIsAppendedInPlaceAndAnyOtherRewrittenIntoIt)
{
    const std::string path = historic.File("iss.txt");
    WriteBytes(path, GetParam().bytes);
    const std::uint64_t before = InodeOf(path);
    AddToIndex(NewLine1, NewLine2);

    RunStep(Folder());

    const std::string canonical = CrLfText(History("25544", 3));
    EXPECT_EQ(ReadBytes(path), canonical + NewPair);
    EXPECT_EQ(InodeOf(path) == before, GetParam().inPlace);
    EXPECT_THAT(ui.LogLines(), ElementsAre("CelesTrak update iss.txt"));

    // The next run appends to what the first one wrote.
    const std::uint64_t rewritten = InodeOf(path);
    const std::string later = SyntheticLine1("25544", "25002.50000000");
    index = CatalogueIndex();
    AddToIndex(later, NewLine2);
    RunStep(Folder());
    EXPECT_EQ(ReadBytes(path), canonical + NewPair + CrLfText({later, NewLine2}));
    EXPECT_EQ(InodeOf(path), rewritten);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FileFormTest,
    ::testing::ValuesIn(FormsWith(FormCase{
        "NoFinalLineBreak",
        CrLfText(History("25544", 3)).substr(0, CrLfText(History("25544", 3)).size() - 2), false})),
    [](const auto& info) { return std::string(info.param.what); });

// What an append cut short leaves, for every length it can have: the next run cuts it off, says
// so, and appends the newer pair. Where it stops after a whole line 2 the pair is whole and stays.
TEST_F(HistoricAppendTest, AppendCutShortAtEveryByteIsRepairedByTheNextRun)
{
    const std::string history = CrLfText(History("25544", 3));
    const std::string torn = CrLfText({SyntheticLine1("25544", "24366.50000000"), NewLine2});
    const std::string path = historic.File("iss.txt");
    AddToIndex(NewLine1, NewLine2);
    for (std::size_t length = 0; length <= torn.size(); ++length) {
        for (const bool zeros : {false, true}) {
            SCOPED_TRACE("length " + std::to_string(length) + (zeros ? " and zero bytes" : ""));
            const bool whole = length >= 140; // line 2 complete, with or without its line break
            if (zeros && (length == 0 || whole))
                continue;
            WriteBytes(path,
                       history + torn.substr(0, length) + (zeros ? std::string(9, '\0') : ""));
            ui.events.clear();

            RunStep(Folder());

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

class UnfinishedPairTest : public HistoricAppendTest,
                           public ::testing::WithParamInterface<FormCase> {};

// An unfinished pair at the end of a file in the program's own form is what one of its appends
// left: it is cut off where it lies. The program never appends to a file of any other form; that
// one is rewritten whole in its own form, every whole pair kept, even with no newer set to add.
TEST_P(UnfinishedPairTest, IsCutFromTheOwnFormAndRewrittenAwayFromAnyOther)
{
    const std::string path = historic.File("iss.txt");
    const std::string unfinished = SyntheticLine1("25544", "24366.50000000").substr(0, 30);
    WriteBytes(path, GetParam().bytes + unfinished);
    const std::uint64_t before = InodeOf(path);

    RunStep(Folder());

    EXPECT_EQ(ReadBytes(path), CrLfText(History("25544", 3)));
    EXPECT_EQ(InodeOf(path) == before, GetParam().inPlace);
    EXPECT_THAT(ui.LogLines(),
                ElementsAre("*** iss.txt: an unfinished element set at the end was removed",
                            "Passed over iss.txt: satellite 25544 is not in the Active List"));
}

INSTANTIATE_TEST_SUITE_P(Forms, UnfinishedPairTest, ::testing::ValuesIn(FormsWith(std::nullopt)),
                         [](const auto& info) { return std::string(info.param.what); });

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
// and the file is judged as it stands (empty lines at the end are no part of a history: see
// EmptyAndBlankLinesAtTheEndAreNoPartOfTheHistory).
TEST_P(KeptEndTest, IsNeverCut)
{
    const std::string bytes = CrLfText(History("25544", 3)) + GetParam().end;
    const std::string path = historic.File("iss.txt");
    WriteBytes(path, bytes);
    AddToIndex(NewLine1, NewLine2);

    RunStep(Folder());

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
        KeptEndCase{"PairOfAnotherSatellite", SyntheticLine1("25545", "24366.5000000")},
        KeptEndCase{"Line1WithAWrongCheckDigit",
                    CrLfText({WithDigitChanged(SyntheticLine1("25544", "24366.50000000"), 69)})},
        KeptEndCase{
            "WholePairWithAWrongCheckDigit",
            CrLfText({SyntheticLine1("25544", "24366.50000000"), WithDigitChanged(NewLine2, 69)})},
        KeptEndCase{"NameLine", "ISS (ZARYA)"},
        KeptEndCase{"NulInTheMiddleOfTheRest", std::string("1 25544U\0 98067A", 16)}),
    [](const auto& info) { return std::string(info.param.what); });

struct ChecksumCase {
    const char* what;
    int line;           // 1 or 2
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
    const ChecksumCase cases[] = {{"EpochDigit", 1, 25},       {"DragTermDigit", 1, 40},
                                  {"CheckDigitItself", 1, 69}, {"InclinationDigit", 2, 10},
                                  {"MeanMotionDigit", 2, 60},  {"RevolutionDigit", 2, 68}};
    for (const ChecksumCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line1 = c.line == 1 ? WithDigitChanged(realLine1, c.column) : realLine1;
        const std::string line2 = c.line == 2 ? WithDigitChanged(realLine2, c.column) : realLine2;
        ui.events.clear();

        EXPECT_FALSE(AppendIfNewer("43013", line1, line2, ReadHistoric(path), "EUMETSAT", updates));
        updates.Commit();

        EXPECT_EQ(ReadBytes(path), CrLfText(history));
        EXPECT_THAT(
            ui.LogLines(),
            ElementsAre("*** noaa 20.txt: the element set from EUMETSAT fails its checksum"));
    }
    // The real set as it is passes.
    ui.events.clear();
    EXPECT_TRUE(
        AppendIfNewer("43013", realLine1, realLine2, ReadHistoric(path), "EUMETSAT", updates));
    updates.Commit();
    EXPECT_EQ(ReadBytes(path), CrLfText(history) + CrLfText({realLine1, realLine2}));
}

TEST_F(HistoricAppendTest, LinesThatAreNot69CharactersLongFailTheChecksum)
{
    const std::string path = WriteHistoric("iss.txt", History("25544", 1));
    for (const std::string& line1 :
         {NewLine1.substr(0, 68), NewLine1 + " ", std::string("1 25544U")}) {
        ui.events.clear();
        EXPECT_FALSE(
            AppendIfNewer("25544", line1, NewLine2, ReadHistoric(path), "CelesTrak", updates));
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

    RunStep(Folder());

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
        const std::string theirs =
            Joined({SyntheticLine1("25544", "24300.50000000"), NewLine2}, lineBreak);
        std::ofstream(path, std::ios::binary | std::ios::app) << theirs;
        ui.events.clear();

        EXPECT_TRUE(AppendIfNewer("25544", NewLine1, NewLine2, read, "CelesTrak", updates));
        updates.Commit();

        EXPECT_EQ(ReadBytes(path), Joined(History("25544", 2), lineBreak) + theirs);
        EXPECT_THAT(updates.TakeChangedFiles(), ElementsAre(path));
        EXPECT_THAT(ui.LogLines(), IsEmpty());
    }
}

} // namespace
} // namespace orvane::test
