#include "elements/CatalogueIndex.h"

#include "elements/ElementSet.h"
#include "elements/IntegerText.h"
#include "utils/TextFile.h"
#include "support/RealTestData.h"

#include <gtest/gtest.h>

#include <optional>

namespace orvane {
namespace {

using Fields = std::vector<std::string>;
using Entries = std::vector<std::string>;
using namespace std::string_literals;

const std::string Iss1 = "1 25544U 98067A   24001.50000000  .00016717  00000-0  30306-3 0  9994";
const std::string Iss2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391428176";

TEST(CatalogueIndex, EntryTrimsTheNameAndKeepsTheElementLinesVerbatim)
{
    EXPECT_EQ(
        CatalogueIndex::MakeEntry("25544", "  ISS (ZARYA)        \t", Iss1 + "  ", Iss2 + " "),
        "25544=ISS (ZARYA)|" + Iss1 + "  |" + Iss2 + " ");
    EXPECT_EQ(CatalogueIndex::MakeEntry("25544", "\x1b[1mISS\nZARYA\x7f\x1b[0m", Iss1, Iss2),
              "25544=[1mISS ZARYA  [0m|" + Iss1 + "|" + Iss2);
}

TEST(CatalogueIndex, LookUpFindsTheFirstEntryWithTheWholeKey)
{
    CatalogueIndex index;
    index.Append(CatalogueIndex::MakeEntry("25544", "ISS (LATER IN FILE)", Iss1, Iss2));
    index.Append(CatalogueIndex::MakeEntry("25544", "ISS (EARLIER IN FILE)", Iss1, Iss2));
    index.Append(CatalogueIndex::MakeEntry("00005", "VANGUARD 1", "1 00005U", "2 00005"));
    index.Append(CatalogueIndex::MakeEntry("X1234", "HEX", "1 X1234U", "2 X1234"));
    index.Append(CatalogueIndex::MakeEntry("43689", "A=B", "1 43689U", "2 43689"));
    index.Append("no separator at all");
    ASSERT_EQ(index.Count(), 6u);
    EXPECT_EQ(index.Entry(1).substr(0, 27), "25544=ISS (EARLIER IN FILE)");

    EXPECT_EQ(index.LookUp("25544"), "ISS (LATER IN FILE)|" + Iss1 + "|" + Iss2);
    EXPECT_EQ(index.LookUp("00005"), "VANGUARD 1|1 00005U|2 00005");
    EXPECT_EQ(index.LookUp("x1234"), "HEX|1 X1234U|2 X1234");
    EXPECT_EQ(index.LookUp("43689"), "A=B|1 43689U|2 43689");

    for (const char* missing :
         {"5", " 25544", "25544 ", "2554", "255440", "99999", "43689=A", "", "no separator at all"})
        EXPECT_EQ(index.LookUp(missing), "") << '"' << missing << '"';
}

TEST(CatalogueIndex, SplitCutsAtEveryBarOnly)
{
    const std::pair<std::string, Fields> cases[] = {
        {"", {}},
        {"ISS|" + Iss1 + "|" + Iss2, {"ISS", Iss1, Iss2}},
        {" A B | 1 x | 2 y ", {" A B ", " 1 x ", " 2 y "}},
        {"A|B|", {"A", "B", ""}},
        {"|1|2", {"", "1", "2"}},
        {"|", {"", ""}},
        {"SAT|X|1 x|2 y", {"SAT", "X", "1 x", "2 y"}},
        {"no bars", {"no bars"}},
    };
    for (const auto& [value, fields] : cases)
        EXPECT_EQ(CatalogueIndex::Split(value), fields) << value;
}

TEST(CatalogueIndex, NameWithABarMakesTheEntryUnusable)
{
    CatalogueIndex index;
    index.Append(CatalogueIndex::MakeEntry("12345", "SAT|X", "1 12345U", "2 12345"));
    EXPECT_EQ(CatalogueIndex::Split(index.LookUp("12345")).size(), 4u);
    EXPECT_TRUE(CatalogueIndex::Split(index.LookUp("54321")).empty());
}

// The entries of a list built the plain way, one string per line and per entry: the sets from the
// last to the first, those whose key is no number left out; nullopt when the lines are no
// multiple of three.
std::optional<Entries> EntriesBuiltLineByLine(const std::string& bytes)
{
    const std::vector<std::string> lines = SplitTextLines(bytes);
    if (lines.size() % 3 != 0)
        return std::nullopt;
    Entries entries;
    for (std::size_t end = lines.size(); end >= 3; end -= 3) {
        const std::string key = CatalogueNumberText(lines[end - 1]);
        if (ParseInteger(key))
            entries.push_back(
                CatalogueIndex::MakeEntry(key, lines[end - 3], lines[end - 2], lines[end - 1]));
    }
    return entries;
}

std::optional<Entries> EntriesLoaded(const std::string& bytes)
{
    CatalogueIndex index;
    if (!index.AppendActiveList(bytes))
        return std::nullopt;
    Entries entries;
    for (std::size_t i = 0; i < index.Count(); ++i)
        entries.push_back(index.Entry(i));
    return entries;
}

std::string Utf16(std::string_view ascii, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char ch : ascii)
        bytes += bigEndian ? "\0"s + ch : ch + "\0"s;
    return bytes;
}

TEST(CatalogueIndex, LoadingAListGivesTheEntriesOfItsLinesWhateverTheirEncodingAndLineBreaks)
{
    const std::string a = "  VANGUARD 1  \r\n1 00005U 58002B\r\n2 00005  34.2682 \r\n";
    const std::string b = "ISS (ZARYA)\r\n" + Iss1 + "\r\n" + Iss2 + "\r\n";
    const std::string cases[] = {
        "",
        a + b,
        a + b.substr(0, b.size() - 2), // no final line break
        "VANGUARD 1\n1 00005U\n2 00005\n"
        "ISS\n1 25544U\n2 25544", // LF alone
        "VANGUARD 1\r1 00005U\r2 00005\r"
        "ISS\r1 25544U\r2 25544\r",                                   // CR alone
        "A\r1 00005\n2 00005\r\n\r\n1 00006\r\r\n",                   // mixed, empty names
        "\xEF\xBB\xBF" + a + "CAF\xC3\x89\r\n1 00007\r\n2 00007\r\n", // UTF-8 after its mark
        Utf16(a + b, false),
        Utf16(a + b, true),
        a + "NAME\r\n1 00006\r\n2 00006\0" + b, // a NUL ends the text
        a + "SAT|X\r\nA=B\r\n2 00006\r\n",      // "|" and "=" in lines
        a + "NO NUMBER\r\n1 ABCDE\r\n2 ABCDE\r\n"
            "HEX\r\n1 x1234\r\n2 x1234\r\n"
            "SHORT\r\n1\r\n2 1\r\n"
            "BLANK\r\n1\r\n2  1234\r\n"
            "SIGN\r\n1\r\n2 -1234\r\n",
        b + "ISS AGAIN\r\n" + Iss1 + "\r\n" + Iss2 + "\r\n", // a number twice
        // Lines shorter than those at their place in the set before, a break where those ended.
        "ABCDEFGHIJ\r\n1 00005\r\n2 00005\r\n"
        "AB\r\n1 2345\r\n2 00006\r\n",
        a + "ONE LINE TOO MANY\r\n",
        a + "TWO\r\nLINES TOO MANY",
        a + "\r\n\r\n\r\n\r\n",
    };
    for (const std::string& bytes : cases) {
        const std::string shown = testing::PrintToString(bytes);
        EXPECT_EQ(EntriesLoaded(bytes), EntriesBuiltLineByLine(bytes)) << shown;
        EXPECT_EQ(CountTextLines(bytes), SplitTextLines(bytes).size()) << shown;
    }
}

TEST(CatalogueIndex, LoadingRealListsGivesTheEntriesOfTheirLines)
{
    for (const char* name : {"celestrak_active_2026-06_crlf.tle", "celestrak_active_2026-03.txt",
                             "spacetrack_fullcatalog_3le_2019-12.txt",
                             "twoline_noname_iss_25544_2024-09_nofinalnewline.txt",
                             "history_gps_24876_2018_crlf.txt"}) {
        const std::string bytes = test::ReadRealTestData(name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(EntriesLoaded(bytes), EntriesBuiltLineByLine(bytes)) << name;
        EXPECT_EQ(CountTextLines(bytes), SplitTextLines(bytes).size()) << name;
    }
}

TEST(CatalogueIndex, ALoadedListIsFoundAfterTheEntriesBeforeItAndABadOneAddsNothing)
{
    CatalogueIndex index;
    index.Append(CatalogueIndex::MakeEntry("25544", "ISS (APPENDED)", Iss1, Iss2));

    EXPECT_FALSE(index.AppendActiveList("ISS\r\n" + Iss1 + "\r\n"));
    EXPECT_EQ(index.Count(), 1u);

    std::string list;
    for (int number = 1; number <= 100; ++number) {
        const std::string key = FormatCatalogueNumber(number);
        list += "SAT " + key + "\r\n1 " + key + "U\r\n2 " + key + "\r\n";
    }
    list += "SAT X1234\r\n1 X1234U\r\n2 X1234\r\n";
    list += "ISS (LOADED)\r\n" + Iss1 + "\r\n" + Iss2 + "\r\n";
    ASSERT_TRUE(index.AppendActiveList(list));

    EXPECT_EQ(index.Count(), 103u);
    EXPECT_EQ(index.Entry(1), "25544=ISS (LOADED)|" + Iss1 + "|" + Iss2);
    EXPECT_EQ(index.LookUp("25544"), "ISS (APPENDED)|" + Iss1 + "|" + Iss2);
    EXPECT_EQ(index.LookUp("00001"), "SAT 00001|1 00001U|2 00001");
    EXPECT_EQ(index.LookUp("00100"), "SAT 00100|1 00100U|2 00100");
    EXPECT_EQ(index.LookUp("x1234"), "SAT X1234|1 X1234U|2 X1234");
    for (const char* missing : {"1", "00000", "00101", "0001", "000010", " 00001", "SAT 00001"})
        EXPECT_EQ(index.LookUp(missing), "") << '"' << missing << '"';
}

TEST(CatalogueIndex, FindHandsOutTypedSetsByNumber)
{
    const std::string alpha1 =
        "1 A1357U 26244A   26318.17412740  .00009423  00000+0  17665-3 0  9991";
    const std::string alpha2 =
        "2 A1357  51.6324 277.8691 0007368  23.7540 336.3788 15.49365732  6995";
    CatalogueIndex index;
    ASSERT_TRUE(index.AppendActiveList("ISS (EARLIER)\r\n" + Iss1 + "\r\n" + Iss2 + "\r\n" +
                                       "  SAT|WITH|BARS  \r\n1 00005U\r\n2 00005\r\n" +
                                       "NEW ONE\r\n" + alpha1 + "\r\n" + alpha2 + "\r\n" +
                                       "ISS (LATER)\r\n" + Iss1 + "\r\n" + Iss2 + "\r\n"));
    // A name with bars, which splits into more than three fields, is found whole.
    EXPECT_EQ(index.Find(5), (ElementSet{"SAT|WITH|BARS", "1 00005U", "2 00005"}));
    EXPECT_EQ(index.Find(25544), (ElementSet{"ISS (LATER)", Iss1, Iss2}));
    EXPECT_EQ(index.Find(101357), (ElementSet{"NEW ONE", alpha1, alpha2}));
    for (int missing : {0, 4, 55, 99999, 100000, 339999, 340000, -5})
        EXPECT_EQ(index.Find(missing), std::nullopt) << missing;
}

const std::string CsvHeader =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
    "ARG_OF_PERICENTER,MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,"
    "ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT\r\n";
const std::string TerraRow =
    "TERRA,1999-068A,2026-11-14T06:19:55.217856,14.61197239,.00035485,97.9264,1.7139,108.2320,"
    "317.4647,0,U,25994,999,43152,.80718521E-4,.353E-5,0\r\n";

TEST(CatalogueIndex, CsvListIsFoundByNumberAndWrittenOnlyWhenAskedFor)
{
    CatalogueIndex index;
    ASSERT_TRUE(
        index.LoadCsvList(test::ReadRealTestData("celestrak_stations_2026-11-14_crlf.csv")));
    EXPECT_EQ(index.Count(), 18u);
    EXPECT_EQ(
        index.Find(25544),
        (ElementSet{"ISS (ZARYA)",
                    "1 25544U 98067A   26318.17412740  .00009423  00000+0  17665-3 0  9991",
                    "2 25544  51.6324 277.8691 0007368  23.7540 336.3788 15.49365732595000"}));
    const auto dragon = index.Find(101031);
    ASSERT_TRUE(dragon);
    EXPECT_EQ(dragon->name, "DRAGON CRS-35");
    EXPECT_EQ(dragon->line2.substr(0, 8), "2 A1031 ");
    EXPECT_EQ(index.Find(25994), std::nullopt);

    // Of two rows with one number the later is found; a record above 339999 and one with a field
    // that cannot be read are held and counted but have no element set.
    std::string later = TerraRow;
    later.replace(0, 5, "TERRA (LATER)");
    std::string beyond = TerraRow;
    beyond.replace(beyond.find(",25994,"), 7, ",340000,");
    std::string badBstar = TerraRow;
    badBstar.replace(badBstar.find(".80718521E-4"), 12, "x");
    badBstar.replace(badBstar.find(",25994,"), 7, ",12345,");
    ASSERT_TRUE(index.LoadCsvList(CsvHeader + TerraRow + later + beyond + badBstar));
    EXPECT_EQ(index.Count(), 4u);
    EXPECT_EQ(index.Find(25994)->name, "TERRA (LATER)");
    EXPECT_EQ(index.Find(340000), std::nullopt);
    EXPECT_EQ(index.Find(12345), std::nullopt);
}

TEST(CatalogueIndex, CsvListRowsAreCutAsTheReaderCutsThem)
{
    // Quoted names with a comma, a doubled quote and a line break; LF and CR line ends; empty
    // lines; no line end at the end.
    std::string quoted = TerraRow;
    quoted.replace(0, 5, "\"TERRA, \"\"EOS\"\"\r\nAM-1\"");
    std::string aqua = TerraRow;
    aqua.replace(0, 5, "AQUA");
    aqua.replace(aqua.find(",25994,"), 7, ",27424,");
    std::string last = aqua;
    last.replace(0, 4, "\"LAST\"");
    last.replace(last.find(",27424,"), 7, ",100057,");
    last.resize(last.size() - 2);
    CatalogueIndex index;
    ASSERT_TRUE(index.LoadCsvList(CsvHeader + "\r\n" + quoted + "\n" +
                                  aqua.substr(0, aqua.size() - 2) + "\r\r\n\n" + last));
    EXPECT_EQ(index.Count(), 3u);
    EXPECT_EQ(index.Find(25994)->name, "TERRA, \"EOS\"  AM-1");
    EXPECT_EQ(index.Find(27424)->name, "AQUA");
    EXPECT_EQ(index.Find(100057)->line1.substr(0, 8), "1 A0057U");
}

// A line of the header or of an unquoted row with the NORAD_CAT_ID and EPOCH fields moved to the
// front, as a list whose columns stand in another order has them.
std::string WithNumberAndEpochFirst(const std::string& line)
{
    Fields fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find_first_of(",\r", start);
        fields.push_back(line.substr(start, comma - start));
        if (line[comma] == '\r')
            break;
        start = comma + 1;
    }
    std::string moved = fields[11] + "," + fields[2];
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (i != 11 && i != 2)
            moved += "," + fields[i];
    return moved + "\r\n";
}

TEST(CatalogueIndex, CsvListWithAByteOrderMarkIsReadWhateverItsColumnOrder)
{
    std::string quoted = WithNumberAndEpochFirst(TerraRow);
    quoted.replace(quoted.find("TERRA"), 5, "\"TERRA, EOS AM-1\"");
    std::string aqua = TerraRow;
    aqua.replace(0, 5, "AQUA");
    aqua.replace(aqua.find(",25994,"), 7, ",27424,");
    for (const std::string& header : {CsvHeader, WithNumberAndEpochFirst(CsvHeader)}) {
        const bool reordered = header != CsvHeader;
        const std::string rows = reordered ? quoted + WithNumberAndEpochFirst(aqua)
                                           : "\"TERRA, EOS AM-1\"" + TerraRow.substr(5) + aqua;
        // As a cached list of either form, and as the CSV list it is.
        for (const bool asCsv : {false, true}) {
            CatalogueIndex index;
            const std::string list = "\xEF\xBB\xBF" + header + rows;
            ASSERT_TRUE(asCsv ? index.LoadCsvList(list) : index.LoadActiveList(list)) << header;
            EXPECT_EQ(index.Count(), 2u) << header;
            ASSERT_TRUE(index.Find(25994) && index.Find(27424)) << header;
            EXPECT_EQ(index.Find(25994)->name, "TERRA, EOS AM-1");
            EXPECT_EQ(index.Find(27424)->line1.substr(0, 32), "1 27424U 99068A   26318.26383354");
        }
    }
}

TEST(CatalogueIndex, BadCsvListLeavesTheIndexAsItWas)
{
    CatalogueIndex index;
    ASSERT_TRUE(index.LoadCsvList(CsvHeader + TerraRow));
    std::string noBstarColumn = CsvHeader;
    noBstarColumn.replace(noBstarColumn.find("BSTAR"), 5, "B");
    const std::string bad[] = {
        noBstarColumn + TerraRow,
        CsvHeader + TerraRow + "TERRA,1999-068A\r\n",
        CsvHeader + "\"TERRA" + TerraRow.substr(5),
        CsvHeader + std::string(TerraRow).replace(TerraRow.find("25994"), 5, "A5994"),
        CsvHeader + std::string(TerraRow).replace(TerraRow.find("2026-11-14T"), 11, "2026-11-14 "),
        "",
        "ISS (ZARYA)\r\n" + Iss1 + "\r\n" + Iss2 + "\r\n",
    };
    for (const std::string& list : bad) {
        EXPECT_FALSE(index.LoadCsvList(list)) << list;
        EXPECT_EQ(index.Count(), 1u) << list;
        EXPECT_TRUE(index.Find(25994)) << list;
    }
}

} // namespace
} // namespace orvane
