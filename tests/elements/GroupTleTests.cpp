#include "elements/GroupTle.h"
#include "elements/OmmCsvReader.h"
#include "elements/TleRendering.h"
#include "support/RealTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace orvane {
namespace {

const char* const Stations = "celestrak_stations_2026-11-14_crlf.csv";

// The text the service's TLE answer would give for the records, in their order.
std::string TleAnswerOf(const std::string& csv, bool withSixDigit)
{
    std::string text;
    const auto answer = ReadOmmCsv(csv);
    for (const OmmRecord& record : answer->records) {
        if (record.catalogueNumber >= 100000 && !withSixDigit)
            continue;
        const auto set = RenderTle(record);
        text += set->name + "\r\n" + set->line1 + "\r\n" + set->line2 + "\r\n";
    }
    return text;
}

TEST(GroupTle, RealAnswerWithoutAlpha5LeavesOutTheSixDigitSatellites)
{
    const std::string csv = test::ReadRealTestData(Stations);
    const auto group = GroupTleOfCsv(csv, false);
    ASSERT_TRUE(group);

    EXPECT_EQ(group->sixDigitLeftOut, 4u);
    EXPECT_EQ(group->unreadableRows, 0u);
    EXPECT_EQ(group->text, TleAnswerOf(csv, false));
    // The service's own lines for the first record.
    EXPECT_TRUE(group->text.starts_with(
        "ISS (ZARYA)             \r\n"
        "1 25544U 98067A   26318.17412740  .00009423  00000+0  17665-3 0  9991\r\n"
        "2 25544  51.6324 277.8691 0007368  23.7540 336.3788 15.49365732595000\r\n"));
    EXPECT_EQ(group->text.find("\r\n1 A"), std::string::npos);
}

TEST(GroupTle, RealAnswerWithAlpha5HoldsEveryRecordInItsOrder)
{
    const std::string csv = test::ReadRealTestData(Stations);
    const auto group = GroupTleOfCsv(csv, true);
    ASSERT_TRUE(group);

    EXPECT_EQ(group->sixDigitLeftOut, 0u);
    EXPECT_EQ(group->text, TleAnswerOf(csv, true));
    EXPECT_NE(group->text.find(
                  "\r\n2 A0882  51.6324 277.8691 0007368  23.7540 336.3788 15.49365732  6993\r\n"),
              std::string::npos);
}

// A header of the service's columns, then rows of which only NORAD_CAT_ID changes.
std::string Answer(std::initializer_list<const char*> numbers)
{
    std::string csv = "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,"
                      "RA_OF_ASC_NODE,ARG_OF_PERICENTER,MEAN_ANOMALY,EPHEMERIS_TYPE,"
                      "CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,"
                      "MEAN_MOTION_DOT,MEAN_MOTION_DDOT\r\n";
    for (const char* number : numbers)
        csv += std::string("TERRA,1999-068A,2026-11-14T06:19:55.217856,14.61197239,.00035485,"
                           "97.9264,1.7139,108.2320,317.4647,0,U,") +
               number + ",999,43152,.80718521E-4,.353E-5,0\r\n";
    return csv;
}

TEST(GroupTle, CountsWhatItLeavesOut)
{
    const struct {
        const char* what;
        std::string csv;
        bool withAlpha5;
        std::size_t written, sixDigitLeftOut, unreadableRows;
    } cases[] = {
        {"above Z9999, ticked", Answer({"25994", "339999", "340000"}), true, 2, 1, 0},
        {"above Z9999, unticked", Answer({"25994", "339999", "340000"}), false, 1, 2, 0},
        {"lowest six-digit number", Answer({"99999", "100000"}), false, 1, 1, 0},
        {"unreadable number", Answer({"25994", "2599X", ""}), true, 1, 0, 2},
        {"header only", Answer({}), false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto group = GroupTleOfCsv(c.csv, c.withAlpha5);
        ASSERT_TRUE(group);
        EXPECT_EQ(std::count(group->text.begin(), group->text.end(), '\n'), 3 * c.written);
        EXPECT_EQ(group->sixDigitLeftOut, c.sixDigitLeftOut);
        EXPECT_EQ(group->unreadableRows, c.unreadableRows);
    }
}

TEST(GroupTle, AnswerWithoutTheColumnsIsNoGroup)
{
    for (const std::string csv : {"", "<html>No GP data found</html>\r\n",
                                  "OBJECT_NAME,NORAD_CAT_ID\r\nTERRA,25994\r\n"})
        EXPECT_FALSE(GroupTleOfCsv(csv, true)) << csv;
}

} // namespace
} // namespace orvane
