#include "elements/TleRendering.h"

#include "elements/ElementLineCheck.h"
#include "elements/OmmCsvReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace orvane {
namespace {

const std::string Header =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
    "ARG_OF_PERICENTER,MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,"
    "ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT\r\n";

// The record of one row under the service's header.
OmmRecord Record(const std::string& row)
{
    const auto answer = ReadOmmCsv(Header + row + "\r\n");
    EXPECT_TRUE(answer && answer->records.size() == 1) << row;
    return answer && !answer->records.empty() ? answer->records[0] : OmmRecord{};
}

TEST(TleRendering, WritesTheServicesOwnLines)
{
    // Two records of 14 November 2026 as the service gave them in both forms.
    const struct {
        std::string row;
        ElementSet lines;
    } cases[] = {
        {"TERRA,1999-068A,2026-11-14T06:19:55.217856,14.61197239,.00035485,97.9264,1.7139,"
         "108.2320,317.4647,0,U,25994,999,43152,.80718521E-4,.353E-5,0",
         {"TERRA                   ",
          "1 25994U 99068A   26318.26383354  .00000353  00000+0  80719-4 0  9994",
          "2 25994  97.9264   1.7139 0003548 108.2320 317.4647 14.61197239431525"}},
        {"AQUA,2002-022A,2026-11-14T06:27:32.768928,14.62279695,.0001167,98.4492,290.7189,"
         "107.6740,4.2826,0,U,27424,999,30520,.17013289E-3,.809E-5,0",
         {"AQUA                    ",
          "1 27424U 02022A   26318.26912927  .00000809  00000+0  17013-3 0  9994",
          "2 27424  98.4492 290.7189 0001167 107.6740   4.2826 14.62279695305206"}},
    };
    for (const auto& [row, lines] : cases)
        EXPECT_EQ(RenderTle(Record(row)), lines) << row;
}

// The TERRA row with one column's text replaced.
std::string TerraRowWith(const std::string& column, const std::string& text)
{
    const std::vector<std::string> columns = {
        "OBJECT_NAME",     "OBJECT_ID",           "EPOCH",
        "MEAN_MOTION",     "ECCENTRICITY",        "INCLINATION",
        "RA_OF_ASC_NODE",  "ARG_OF_PERICENTER",   "MEAN_ANOMALY",
        "EPHEMERIS_TYPE",  "CLASSIFICATION_TYPE", "NORAD_CAT_ID",
        "ELEMENT_SET_NO",  "REV_AT_EPOCH",        "BSTAR",
        "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT"};
    std::vector<std::string> fields = {"TERRA",       "1999-068A", "2026-11-14T06:19:55.217856",
                                       "14.61197239", ".00035485", "97.9264",
                                       "1.7139",      "108.2320",  "317.4647",
                                       "0",           "U",         "25994",
                                       "999",         "43152",     ".80718521E-4",
                                       ".353E-5",     "0"};
    const auto at = std::find(columns.begin(), columns.end(), column);
    EXPECT_NE(at, columns.end()) << column;
    fields[static_cast<std::size_t>(at - columns.begin())] = text;
    std::string row;
    for (const std::string& field : fields)
        row += (row.empty() ? "" : ",") + field;
    return row;
}

TEST(TleRendering, RoundsAndCutsOnTheDecimalText)
{
    // Column, its text in the CSV answer, the line (1 or 2), the first of its columns there
    // (1-based) and what stands there; an empty result where the record has no TLE form.
    const struct {
        const char* column;
        const char* text;
        int line;
        std::size_t first;
        const char* expected;
    } cases[] = {
        {"EPOCH", "2026-11-14T06:19:55.217856", 1, 19, "26318.26383354"},
        {"EPOCH", "2026-01-01T00:00:00.000432", 1, 19, "26001.00000001"}, // half a unit: up
        {"EPOCH", "2026-01-01T00:00:00.000431", 1, 19, "26001.00000000"},
        {"EPOCH", "2024-12-31T23:59:59.999999", 1, 19, "25001.00000000"}, // into the next year
        {"EPOCH", "2000-02-29T12:00:00", 1, 19, "00060.50000000"},
        {"EPOCH", "1957-01-01T00:00:00.5", 1, 19, "57001.00000579"},
        {"EPOCH", "2057-01-01T00:00:00.000000", 1, 19, ""},
        {"MEAN_MOTION_DOT", ".353E-5", 1, 34, " .00000353"},
        {"MEAN_MOTION_DOT", "-.22483E-4", 1, 34, "-.00002248"},
        {"MEAN_MOTION_DOT", ".3415772E-1", 1, 34, " .03415772"},
        {"MEAN_MOTION_DOT", ".123456785", 1, 34, " .12345679"},
        {"MEAN_MOTION_DOT", "-.000000004", 1, 34, "-.00000000"},
        {"MEAN_MOTION_DOT", "-0", 1, 34, "-.00000000"},
        {"MEAN_MOTION_DOT", "0", 1, 34, " .00000000"},
        {"MEAN_MOTION_DOT", ".999999995", 1, 34, ""},
        {"MEAN_MOTION_DDOT", "0", 1, 45, " 00000+0"},
        {"MEAN_MOTION_DDOT", ".17485788E-4", 1, 45, " 17486-4"},
        {"MEAN_MOTION_DDOT", "-1.6E-7", 1, 45, "-16000-6"},
        {"BSTAR", ".80718521E-4", 1, 54, " 80719-4"},
        {"BSTAR", "-.80817952E+0", 1, 54, "-80818+0"},
        {"BSTAR", ".1845686", 1, 54, " 18457+0"},
        {"BSTAR", "0.00017172", 1, 54, " 17172-3"},
        {"BSTAR", "9.113e-5", 1, 54, " 91130-4"},
        {"BSTAR", ".123445E-4", 1, 54, " 12345-4"}, // half up
        {"BSTAR", ".12344499E-4", 1, 54, " 12344-4"},
        {"BSTAR", ".999995E-3", 1, 54, " 10000-2"}, // the carry raises the exponent
        {"BSTAR", "-0", 1, 54, " 00000+0"},
        {"BSTAR", ".4E-10", 1, 54, " 00000+0"}, // below what the field can hold
        {"BSTAR", ".5E+10", 1, 54, ""},
        {"ECCENTRICITY", ".00035485", 2, 27, "0003548"}, // cut, not rounded
        {"ECCENTRICITY", ".0007096", 2, 27, "0007096"},  // 0.0007096 * 1e7 is 7095.99... in binary
        {"ECCENTRICITY", ".00070969999", 2, 27, "0007096"},
        {"ECCENTRICITY", "7.096E-4", 2, 27, "0007096"},
        {"ECCENTRICITY", "0", 2, 27, "0000000"},
        {"ECCENTRICITY", ".99999999", 2, 27, "9999999"},
        {"ECCENTRICITY", "1", 2, 27, ""},
        {"INCLINATION", "97.9264", 2, 9, " 97.9264"},
        {"INCLINATION", "1.71385", 2, 9, "  1.7139"},
        {"INCLINATION", "0", 2, 9, "  0.0000"},
        {"INCLINATION", ".00005", 2, 9, "  0.0001"},
        {"INCLINATION", "359.99995", 2, 9, "360.0000"},
        {"INCLINATION", "1000", 2, 9, ""},
        {"MEAN_ANOMALY", "4.2826", 2, 44, "  4.2826"},
        {"MEAN_MOTION", "14.61197239", 2, 53, "14.61197239"},
        {"MEAN_MOTION", "2.005590415", 2, 53, " 2.00559042"},
        {"MEAN_MOTION", "0.37797415", 2, 53, " 0.37797415"},
        {"MEAN_MOTION", "100", 2, 53, ""},
        {"OBJECT_ID", "1999-068A", 1, 10, "99068A  "},
        {"OBJECT_ID", "2026-244AA", 1, 10, "26244AA "},
        {"OBJECT_ID", "1998-067YAB", 1, 10, "98067YAB"},
        {"OBJECT_ID", "", 1, 10, "        "},
        {"OBJECT_ID", "UNKNOWN", 1, 10, "        "},
        {"NORAD_CAT_ID", "5", 1, 3, "00005"},
        {"NORAD_CAT_ID", "5", 2, 3, "00005"},
        {"NORAD_CAT_ID", "101357", 1, 3, "A1357"},
        {"NORAD_CAT_ID", "101357", 2, 3, "A1357"},
        {"NORAD_CAT_ID", "339999", 2, 3, "Z9999"},
        {"NORAD_CAT_ID", "340000", 2, 3, ""},
        {"NORAD_CAT_ID", "270000001", 2, 3, ""},
        {"CLASSIFICATION_TYPE", "C", 1, 8, "C"},
        {"EPHEMERIS_TYPE", "2", 1, 63, "2"},
        {"ELEMENT_SET_NO", "12", 1, 65, "  12"},
        {"ELEMENT_SET_NO", "12345", 1, 65, "2345"},
        {"REV_AT_EPOCH", "855", 2, 64, "  855"},
        {"REV_AT_EPOCH", "0", 2, 64, "    0"},
        {"REV_AT_EPOCH", "123456", 2, 64, "23456"},
    };
    for (const auto& c : cases) {
        const auto lines = RenderTle(Record(TerraRowWith(c.column, c.text)));
        const std::string what = std::string(c.column) + " " + c.text;
        if (*c.expected == '\0') {
            EXPECT_EQ(lines, std::nullopt) << what;
            continue;
        }
        ASSERT_TRUE(lines) << what;
        const std::string& line = c.line == 1 ? lines->line1 : lines->line2;
        ASSERT_EQ(line.size(), 69u) << what;
        EXPECT_EQ(line.substr(c.first - 1, std::string_view(c.expected).size()), c.expected)
            << what;
        EXPECT_EQ(line.back(), ElementLineCheckDigit(line)) << what;
    }
}

// Rows with more digits than the element lines hold, many at an exact rounding half; the lines
// worked out by hand from the column rules: the first derivative to eight decimals, angles to
// four, the mean motion to eight, each rounded half up; the second derivative and BSTAR as five
// significant digits rounded half up, where a carry raises the exponent; the eccentricity cut to
// seven decimals.
TEST(TleRendering, RowsWithMoreDigitsThanTheLinesHoldComeOutWhole)
{
    const struct {
        std::string row;
        std::string line1;
        std::string line2;
    } cases[] = {
        {"TERRA,1999-068A,2026-11-14T06:19:55.217856,14.611972385,.000354859,97.92645,1.71385,"
         "108.23204999,317.46475,0,U,25994,999,43152,.8071850E-4,.000003535,.9999950E-5",
         "1 25994U 99068A   26318.26383354  .00000354  10000-4  80719-4 0  9991",
         "2 25994  97.9265   1.7139 0003548 108.2320 317.4648 14.61197239431527"},
        {"TERRA,1999-068A,2026-11-14T06:19:55.217856,2.005590415,.00073685,.00005,359.99995,"
         ".000049,4.28255,0,U,25994,999,43152,-.9999950E+0,-.000003535,-.1234550E-6",
         "1 25994U 99068A   26318.26383354 -.00000354 -12346-6 -10000+1 0  9993",
         "2 25994   0.0001 360.0000 0007368   0.0000   4.2826  2.00559042431529"},
    };
    for (const auto& c : cases) {
        const auto lines = RenderTle(Record(c.row));
        ASSERT_TRUE(lines) << c.row;
        EXPECT_EQ(lines->line1, c.line1) << c.row;
        EXPECT_EQ(lines->line2, c.line2) << c.row;
    }
}

TEST(TleRendering, NameLineIsPaddedOrCutToTwentyFourCharacters)
{
    const std::pair<std::string, std::string> cases[] = {
        {"ISS (ZARYA)", "ISS (ZARYA)             "},
        {"", "                        "},
        {"DB GME UT (DB-GLOBE MISSION EARTH-UT)", "DB GME UT (DB-GLOBE MISS"},
        {"TAB\tAND\nBREAK", "TAB AND BREAK           "},
        // A character of several bytes that would not fit whole is left out.
        {"ABCDEFGHIJKLMNOPQRSTUVW\xC3\xA9", "ABCDEFGHIJKLMNOPQRSTUVW "},
    };
    for (const auto& [name, line] : cases)
        EXPECT_EQ(TleNameLine(name), line) << name;
}

TEST(TleRendering, ChecksumCountsDigitsAndMinusSigns)
{
    EXPECT_EQ(ElementLineCheckDigit(
                  "1 25994U 99068A   26318.26383354  .00000353  00000+0  80719-4 0  999"),
              '4');
    EXPECT_EQ(ElementLineCheckDigit("2 00000  -0.0000 ABC"), '3');
    EXPECT_EQ(ElementLineCheckDigit(""), '0');
}

} // namespace
} // namespace orvane
