#include "elements/GroupTle.h"
#include "elements/OmmCsvReader.h"
#include "elements/TleRendering.h"
#include "support/RealTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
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
        const char* worseThanKeeping; // nullptr: the file may be replaced
    } cases[] = {
        {"above Z9999, ticked", Answer({"25994", "339999", "340000"}), true, 2, 1, 0, nullptr},
        {"above Z9999, unticked", Answer({"25994", "339999", "340000"}), false, 1, 2, 0, nullptr},
        {"lowest six-digit number", Answer({"99999", "100000"}), false, 1, 1, 0, nullptr},
        {"as many unreadable as readable", Answer({"25994", "2599X"}), true, 1, 0, 1, nullptr},
        {"more unreadable than readable", Answer({"25994", "2599X", ""}), true, 1, 0, 2,
         "2 of 3 rows of the answer could not be read (row 3: NORAD_CAT_ID \"2599X\" cannot be "
         "read)"},
        {"every row unreadable", Answer({"2599X"}), true, 0, 0, 1,
         "1 of 1 row of the answer could not be read (row 2: NORAD_CAT_ID \"2599X\" cannot be "
         "read)"},
        {"only six-digit numbers, unticked", Answer({"100000", "339999"}), false, 0, 2, 0,
         "all 2 satellites of the answer are numbered 100000 or more"},
        {"header only", Answer({}), false, 0, 0, 0, "the answer holds no element set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto group = GroupTleOfCsv(c.csv, c.withAlpha5);
        ASSERT_TRUE(group);
        EXPECT_EQ(std::count(group->text.begin(), group->text.end(), '\n'), 3 * c.written);
        EXPECT_EQ(group->sixDigitLeftOut, c.sixDigitLeftOut);
        EXPECT_EQ(group->unreadableRows, c.unreadableRows);
        EXPECT_EQ(WorseThanKeeping(*group), c.worseThanKeeping
                                                ? std::optional<std::string>(c.worseThanKeeping)
                                                : std::nullopt);
    }
}

// A peer or mirror writing the epochs with a "Z" and more fraction digits gives the same file.
TEST(GroupTle, EpochsInAPeersFormGiveTheSameFile)
{
    const std::string csv = test::ReadRealTestData(Stations);
    const std::string peer =
        std::regex_replace(csv, std::regex("(T\\d\\d:\\d\\d:\\d\\d\\.\\d{6}),"), "$01000Z,");
    ASSERT_NE(peer.find("04:10:44.607360000Z,"), std::string::npos);
    EXPECT_EQ(GroupTleOfCsv(peer, true)->text, GroupTleOfCsv(csv, true)->text);
    EXPECT_EQ(GroupTleOfCsv(peer, true)->unreadableRows, 0u);
}

TEST(GroupTle, AnswerWithoutTheColumnsIsNoGroup)
{
    for (const std::string csv :
         {"", "<html>No GP data found</html>\r\n", "OBJECT_NAME,NORAD_CAT_ID\r\nTERRA,25994\r\n"})
        EXPECT_FALSE(GroupTleOfCsv(csv, true)) << csv;
}

} // namespace
} // namespace orvane
