#include "elements/CatalogueIndex.h"

#include "elements/ElementSet.h"
#include "elements/IntegerText.h"
#include "elements/TextFile.h"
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
    EXPECT_EQ(CatalogueIndex::MakeEntry("25544", "  ISS (ZARYA)        \t", Iss1 + "  ", Iss2 + " "),
              "25544=ISS (ZARYA)|" + Iss1 + "  |" + Iss2 + " ");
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

    for (const char* missing : {"5", " 25544", "25544 ", "2554", "255440", "99999", "43689=A",
                                "", "no separator at all"})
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
            entries.push_back(CatalogueIndex::MakeEntry(key, lines[end - 3], lines[end - 2],
                                                        lines[end - 1]));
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
        a + b.substr(0, b.size() - 2),                                  // no final line break
        "VANGUARD 1\n1 00005U\n2 00005\n" "ISS\n1 25544U\n2 25544",     // LF alone
        "VANGUARD 1\r1 00005U\r2 00005\r" "ISS\r1 25544U\r2 25544\r",  // CR alone
        "A\r1 00005\n2 00005\r\n\r\n1 00006\r\r\n",                    // mixed, empty names
        "\xEF\xBB\xBF" + a + "CAF\xC3\x89\r\n1 00007\r\n2 00007\r\n",    // UTF-8 after its mark
        Utf16(a + b, false),
        Utf16(a + b, true),
        a + "NAME\r\n1 00006\r\n2 00006\0" + b,                          // a NUL ends the text
        a + "SAT|X\r\nA=B\r\n2 00006\r\n",                               // "|" and "=" in lines
        a + "NO NUMBER\r\n1 ABCDE\r\n2 ABCDE\r\n" "HEX\r\n1 x1234\r\n2 x1234\r\n"
            "SHORT\r\n1\r\n2 1\r\n" "BLANK\r\n1\r\n2  1234\r\n" "SIGN\r\n1\r\n2 -1234\r\n",
        b + "ISS AGAIN\r\n" + Iss1 + "\r\n" + Iss2 + "\r\n",                 // a number twice
        // Lines shorter than those at their place in the set before, a break where those ended.
        "ABCDEFGHIJ\r\n1 00005\r\n2 00005\r\n" "AB\r\n1 2345\r\n2 00006\r\n",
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

} // namespace
} // namespace orvane
