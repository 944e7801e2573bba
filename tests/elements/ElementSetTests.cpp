#include "elements/ElementSet.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

const char* const IssLine1 =
    "1 25544U 98067A   24001.50000000  .00016717  00000-0  30306-3 0  9994";
const char* const IssLine2 =
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391428176";

TEST(ElementSet, ReadsTheCatalogueNumberAndEpochColumns)
{
    EXPECT_EQ(CatalogueNumberText(IssLine2), "25544");
    EXPECT_EQ(CatalogueNumberText(IssLine1), "25544");
    EXPECT_EQ(CatalogueNumberText("2     5  34.2"), "    5");
    EXPECT_EQ(CatalogueNumberText("2 255"), "255");
    EXPECT_EQ(CatalogueNumberText("2"), "");
    EXPECT_EQ(EpochText(IssLine1), "24001.50000000");
    EXPECT_EQ(EpochText("1 25544U 98067A   2400"), "2400");
    EXPECT_EQ(EpochText("1 25544U"), "");
}

TEST(ElementSet, FormatsCatalogueNumbersWithFiveDigits)
{
    EXPECT_EQ(FormatCatalogueNumber(5), "00005");
    EXPECT_EQ(FormatCatalogueNumber(900), "00900");
    EXPECT_EQ(FormatCatalogueNumber(25544), "25544");
    EXPECT_EQ(FormatCatalogueNumber(99999), "99999");
    EXPECT_EQ(FormatCatalogueNumber(123456), "123456");
}

TEST(ElementSet, TrimControlRemovesBlanksAndControlCharactersAtBothEnds)
{
    EXPECT_EQ(TrimControl("ISS (ZARYA)             "), "ISS (ZARYA)");
    EXPECT_EQ(TrimControl("\t\x01 GPS BIIR-2  (PRN 13) \r"), "GPS BIIR-2  (PRN 13)");
    EXPECT_EQ(TrimControl("  \t "), "");
    EXPECT_EQ(TrimControl("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
}

} // namespace
} // namespace orvane
