#include "ArchiveTest.h"

#include "archive/HistoricArchive.h"
#include "elements/Alpha5.h"
#include "support/RealTestData.h"
#include "support/TleAsOmmCsv.h"
#include "utils/DateTime.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <sstream>

namespace orvane::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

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
                      // Epochs are moments: across the change of century the later set is
                      // the smaller number, and a set of 1999 is older than one of 2026.
                      EpochCase{"99365.90000000", "00001.10000000", true},
                      EpochCase{"26318.25000000", "99152.50000000", false},
                      EpochCase{"99152.50000000", "26318.25000000", true},
                      EpochCase{"24366.90000000", "25001.10000000", true},
                      EpochCase{"25001.10000000", "24366.90000000", false}));

struct LeadCase {
    const char* newEpoch;
    bool appended;

    friend std::ostream& operator<<(std::ostream& out, const LeadCase& c)
    {
        return out << c.newEpoch;
    }
};

class ClockLeadTest : public HistoricArchiveTest, public ::testing::WithParamInterface<LeadCase> {};

// A set dated far beyond the computer's clock comes from a broken source; appended, it would make
// every real set after it look older.
TEST_P(ClockLeadTest, ASetMoreThanThreeDaysAheadOfTheClockIsAFailureNotAnAppend)
{
    now = EncodeDateTime({2026, 11, 14, 6, 0, 0, 0});
    const std::vector<std::string> lines = {SyntheticLine1("25544", "26317.25000000"),
                                            SyntheticLine2("25544")};
    const std::string path = WriteHistoric("ISS.txt", lines);
    const std::string newLine1 = SyntheticLine1("25544", GetParam().newEpoch);
    AddToIndex(newLine1, SyntheticLine2("25544"));

    RunStep(Folder());

    if (GetParam().appended) {
        EXPECT_EQ(ReadBytes(path),
                  CrLfText(lines) + newLine1 + "\r\n" + SyntheticLine2("25544") + "\r\n");
        EXPECT_THAT(ui.LogLines(), ElementsAre("CelesTrak update iss.txt"));
        EXPECT_EQ(ui.failures, 0);
    } else {
        EXPECT_EQ(ReadBytes(path), CrLfText(lines));
        EXPECT_THAT(ui.LogLines(), ElementsAre(::testing::StartsWith(
                                       "*** iss.txt: the element set from CelesTrak is dated ")));
        EXPECT_EQ(ui.failures, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Leads, ClockLeadTest,
                         ::testing::Values(LeadCase{"26318.50000000", true},
                                           LeadCase{"26321.25000000", true},
                                           LeadCase{"26321.25000001", false},
                                           // A year 56 read as 2056, not as 1956.
                                           LeadCase{"56001.00000000", false}));

// A file that already ends with a set dated far ahead (written before that was refused, or by
// another program) would be up to date against every real set: it is told as a failure instead.
TEST_F(HistoricArchiveTest, AFileEndingFarAheadOfTheClockIsNeverCalledUpToDate)
{
    now = EncodeDateTime({2026, 11, 14, 6, 0, 0, 0});
    const std::vector<std::string> lines = {SyntheticLine1("25544", "56001.00000000"),
                                            SyntheticLine2("25544")};
    const std::string path = WriteHistoric("iss.txt", lines);
    AddToIndex(SyntheticLine1("25544", "26318.25000000"), SyntheticLine2("25544"));

    RunStep(Folder());

    EXPECT_EQ(ReadBytes(path), CrLfText(lines));
    EXPECT_THAT(ui.LogLines(),
                ElementsAre("*** iss.txt: its newest element set is dated 2056-01-01T00:00:00Z, "
                            "after the computer's clock"));
    EXPECT_EQ(ui.failures, 1);
}

// The message says when the refused set is dated.
TEST_F(HistoricArchiveTest, TheRefusedSetIsNamedWithItsDate)
{
    now = EncodeDateTime({2026, 11, 14, 6, 0, 0, 0});
    WriteHistoric("noaa20.txt",
                  {SyntheticLine1("43013", "26317.25000000"), SyntheticLine2("43013")});
    AddToIndex(SyntheticLine1("43013", "26330.75000000"), SyntheticLine2("43013"));

    RunStep(Folder());

    EXPECT_THAT(ui.LogLines(), ElementsAre("*** noaa20.txt: the element set from CelesTrak is "
                                           "dated 2026-11-26T18:00:00Z, after the computer's "
                                           "clock"));
}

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
    const char* reason;

    friend std::ostream& operator<<(std::ostream& out, const InvalidFileCase& c)
    {
        return out << c.what;
    }
};

class InvalidHistoricFileTest : public HistoricArchiveTest,
                                public ::testing::WithParamInterface<InvalidFileCase> {};

// The index holds a newer set for every number used, so a file that were not skipped would be
// updated and logged. The line that says why names what the file begins and ends with.
TEST_P(InvalidHistoricFileTest, IsPassedOverUntouchedWithItsReason)
{
    for (const char* number : {"25544", "00005", "I0000", "t0000", "25545"})
        AddToIndex(SyntheticLine1(number, "25001.00000000"), SyntheticLine2(number));
    const std::string bytes = CrLfText(GetParam().lines);
    const std::string path = historic.File("sat.txt");
    WriteBytes(path, bytes);

    RunStep(Folder());

    EXPECT_EQ(ReadBytes(path), bytes);
    const std::string passedOver = "Passed over sat.txt: not a historic file ";
    if (GetParam().reason)
        EXPECT_THAT(ui.LogLines(), ElementsAre(passedOver + GetParam().reason));
    else
        EXPECT_THAT(ui.LogLines(), ElementsAre(StartsWith(passedOver + "(first line ")));
}

const std::string OldLine1 = SyntheticLine1("25544", "24001.50000000");
const std::string OldLine2 = SyntheticLine2("25544");
const std::string NewLine1 = SyntheticLine1("25544", "24002.50000000");

INSTANTIATE_TEST_SUITE_P(
    Files, InvalidHistoricFileTest,
    ::testing::Values(
        InvalidFileCase{"Empty", {}, "(it is empty)"},
        InvalidFileCase{"OneLine",
                        {OldLine2},
                        "(its only line is \"2 25544  51.6416 247.4627 "
                        "0006703 130.53...\")"},
        InvalidFileCase{"NameLineFirst",
                        {"ISS (ZARYA)", OldLine1, OldLine2},
                        "(first line \"ISS (ZARYA)\", last line \"2 25544  51.6416 247.4627 "
                        "0006703 130.53...\")"},
        // Shortened, never in the middle of a character.
        InvalidFileCase{"LongNameLineFirst",
                        {"a\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9"
                         "\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9"
                         "\u03A9\u03A9\u03A9\u03A9",
                         OldLine1, OldLine2},
                        "(first line \"a\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9"
                        "\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9...\", "
                        "last line \"2 25544  51.6416 247.4627 0006703 130.53...\")"},
        InvalidFileCase{"TwoLines2", {OldLine2, OldLine2}, nullptr},
        InvalidFileCase{"FirstPairOfAnotherNumber",
                        {SyntheticLine1("25545", "24001.00000000"), SyntheticLine2("25545"),
                         OldLine1, OldLine2},
                        nullptr},
        InvalidFileCase{"NumberBelow900",
                        {SyntheticLine1("00005", "24001.5"), SyntheticLine2("00005")},
                        nullptr},
        InvalidFileCase{"LetterThatStandsForNoNumber",
                        {SyntheticLine1("I0000", "24001.5"), SyntheticLine2("I0000")},
                        nullptr},
        InvalidFileCase{"Alpha5InLowerCase",
                        {SyntheticLine1("t0000", "24001.5"), SyntheticLine2("t0000")},
                        nullptr},
        InvalidFileCase{
            "LastLineEndsBeforeTheNumber", {"1 ", "2 "}, "(first line \"1 \", last line \"2 \")"}),
    [](const auto& info) { return std::string(info.param.what); });

// Empty or blank lines after the last pair (an editor's habit) do not keep a file from its
// update, and are not written back: the real GPS history of 2018 ends with one.
TEST_F(HistoricArchiveTest, EmptyAndBlankLinesAtTheEndAreNoPartOfTheHistory)
{
    const std::vector<std::string> history = {OldLine1, OldLine2};
    AddToIndex(NewLine1, OldLine2);
    for (const char* end : {"\r\n", "\r\n\r\n\r\n", "   \r\n", " \t\r\n\r\n", "\n"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        ui.events.clear();
        const std::string path = historic.File("iss.txt");
        WriteBytes(path, CrLfText(history) + end);

        RunStep(Folder());

        EXPECT_EQ(ReadBytes(path), CrLfText({OldLine1, OldLine2, NewLine1, OldLine2}));
        EXPECT_THAT(ui.LogLines(), ElementsAre("CelesTrak update iss.txt"));
    }

    const std::string gps = ReadRealTestData("history_gps_24876_2018_crlf.txt");
    ASSERT_TRUE(gps.ends_with("\r\n\r\n"));
    const std::string path = historic.File("sat24876.txt");
    WriteBytes(path, gps);
    const std::string newer1 = SyntheticLine1("24876", "19001.00000000");
    AddToIndex(newer1, SyntheticLine2("24876"));
    ui.events.clear();

    RunStep(Folder());

    EXPECT_EQ(ReadBytes(path),
              gps.substr(0, gps.size() - 2) + CrLfText({newer1, SyntheticLine2("24876")}));
    EXPECT_THAT(ui.LogLines(), ::testing::Contains("CelesTrak update sat24876.txt"));
}

struct Alpha5FileCase {
    const char* number;
    bool csvList;

    friend std::ostream& operator<<(std::ostream& out, const Alpha5FileCase& c)
    {
        return out << c.number << (c.csvList ? " from a CSV list" : " from a TLE list");
    }
};

class Alpha5HistoricFileTest : public HistoricArchiveTest,
                               public ::testing::WithParamInterface<Alpha5FileCase> {};

// A file of a six-digit satellite is updated as any other, beside one of a five-digit satellite,
// whichever form the Active List came in.
TEST_P(Alpha5HistoricFileTest, IsUpdatedFromTheActiveList)
{
    const std::string number = GetParam().number;
    const std::vector<std::string> sixDigitLines = {SyntheticLine1(number, "24001.50000000"),
                                                    SyntheticLine2(number)};
    const std::string sixDigitPath = WriteHistoric("new.txt", sixDigitLines);
    const std::string fiveDigitPath = WriteHistoric("iss.txt", {OldLine1, OldLine2});
    const std::vector<ElementSet> newSets = {
        {"NEW", SyntheticLine1(number, "24002.50000000"), SyntheticLine2(number)},
        {"ISS (ZARYA)", NewLine1, OldLine2}};
    if (GetParam().csvList) {
        ASSERT_TRUE(index.LoadCsvList(OmmCsvOfElementSets(newSets)));
    } else {
        for (const ElementSet& set : newSets)
            AddToIndex(set.line1, set.line2, set.name);
    }
    const auto sixDigitSet = index.Find(*ParseAlpha5(number));
    const auto fiveDigitSet = index.Find(25544);
    ASSERT_TRUE(sixDigitSet && fiveDigitSet);
    ASSERT_TRUE(sixDigitSet->line1.starts_with("1 " + number));

    RunStep(Folder());

    EXPECT_EQ(ReadBytes(sixDigitPath), CrLfText({sixDigitLines[0], sixDigitLines[1],
                                                 sixDigitSet->line1, sixDigitSet->line2}));
    EXPECT_EQ(ReadBytes(fiveDigitPath),
              CrLfText({OldLine1, OldLine2, fiveDigitSet->line1, fiveDigitSet->line2}));
    EXPECT_THAT(ui.LogLines(), ::testing::UnorderedElementsAre("CelesTrak update new.txt",
                                                               "CelesTrak update iss.txt"));
}

INSTANTIATE_TEST_SUITE_P(Numbers, Alpha5HistoricFileTest,
                         ::testing::Values(Alpha5FileCase{"A0000", true},
                                           Alpha5FileCase{"T0449", true},
                                           Alpha5FileCase{"Z9999", true},
                                           Alpha5FileCase{"T0449", false}));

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
    bool notInTheList = false; // which is said; a broken entry is passed over as it is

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
    if (GetParam().notInTheList)
        EXPECT_THAT(ui.LogLines(),
                    Each("Passed over iss.txt: satellite 25544 is not in the Active List"));
    else
        EXPECT_THAT(ui.LogLines(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, UnusableIndexEntryTest,
    ::testing::Values(IndexEntryCase{"NotInTheIndex", "", true},
                      IndexEntryCase{"Line1OfAnotherNumber",
                                     "25544=ISS|" + SyntheticLine1("25545", "24002.50000000") +
                                         "|" + OldLine2},
                      IndexEntryCase{"Line2OfAnotherNumber",
                                     "25544=ISS|" + NewLine1 + "|" + SyntheticLine2("25545")},
                      IndexEntryCase{"LinesSwapped", "25544=ISS|" + OldLine2 + "|" + NewLine1}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(HistoricArchiveTest, NameWithABarKeepsItsSet)
{
    const std::string path = WriteHistoric("iss.txt", {OldLine1, OldLine2});
    index.Append("25544=ISS|ZARYA|" + NewLine1 + "|" + OldLine2);

    RunStep(Folder());

    EXPECT_EQ(ReadBytes(path), CrLfText({OldLine1, OldLine2, NewLine1, OldLine2}));
    EXPECT_THAT(ui.LogLines(), ElementsAre("CelesTrak update iss.txt"));
}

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

    EXPECT_EQ(
        AppendIfNewer("25544", param.newLine1, OldLine2, ReadHistoric(path), "CelesTrak", updates),
        param.result);
    updates.Commit();

    EXPECT_EQ(ReadBytes(path), param.fileBytes);
    EXPECT_THAT(ui.LogLines(), IsEmpty());
}

const std::string ValidFile = CrLfText({OldLine1, OldLine2});

INSTANTIATE_TEST_SUITE_P(
    Results, AppendIfNewerResultTest,
    ::testing::Values(AppendCase{"OtherNumber", SyntheticLine1("25545", "24002.5"), ValidFile,
                                 false},
                      AppendCase{"FileOfOneLine", NewLine1, CrLfText({OldLine1}), false},
                      AppendCase{"EpochWithDecimalComma", SyntheticLine1("25544", "24002,50000000"),
                                 ValidFile, true},
                      AppendCase{"EpochWithTrailingLetter",
                                 SyntheticLine1("25544", "24002.5000000X"), ValidFile, true},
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

class NulCharacterTest : public HistoricArchiveTest,
                         public ::testing::WithParamInterface<NulCase> {};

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
    ::testing::Values(NulCase{"NulAfterTheLastPair",
                              CrLfText({OldLine1, OldLine2}) + '\0' + "rest\r\n",
                              {"*** Skipped iss.txt: it holds a NUL character"},
                              CrLfText({OldLine1, OldLine2}) + '\0' + "rest\r\n"},
                      NulCase{"Utf16WithoutNul",
                              Utf16Le(CrLfText({OldLine1, OldLine2})),
                              {"CelesTrak update iss.txt"},
                              CrLfText({OldLine1, OldLine2, NewLine1, OldLine2})},
                      NulCase{"Utf16WithNul",
                              Utf16Le(CrLfText({OldLine1, OldLine2}) + '\0' + "x"),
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
