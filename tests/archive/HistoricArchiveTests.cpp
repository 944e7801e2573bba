#include "ArchiveTest.h"

#include "archive/HistoricArchive.h"
#include "utils/Paths.h"
#include "utils/Utils.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <sstream>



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

    RunStep(Folder());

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

    RunStep(Folder());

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

    RunStep(Folder());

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

    RunStep(Folder());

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

    RunStep(Folder());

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

    EXPECT_FALSE(UpdateFromActiveList(index, "25544", ReadHistoric(path), updates));
    RunStep(Folder());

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

    RunStep(Folder());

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

    RunStep(Folder() + "missing/");

    EXPECT_THAT(ui.LogLines(), IsEmpty());
}

} // namespace
} // namespace orvane::test
