#include "elements/CatalogueIndex.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Fields = std::vector<std::string>;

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

} // namespace
} // namespace orvane
