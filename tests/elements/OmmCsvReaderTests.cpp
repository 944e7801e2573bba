#include "elements/OmmCsvReader.h"

#include "elements/TleRendering.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane {
namespace {

const std::string Header =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
    "ARG_OF_PERICENTER,MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,"
    "ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT";
const std::string Terra =
    "TERRA,1999-068A,2026-11-14T06:19:55.217856,14.61197239,.00035485,97.9264,1.7139,108.2320,"
    "317.4647,0,U,25994,999,43152,.80718521E-4,.353E-5,0";
const std::string Aqua =
    "AQUA,2002-022A,2026-11-14T06:27:32.768928,14.62279695,.0001167,98.4492,290.7189,107.6740,"
    "4.2826,0,U,27424,999,30520,.17013289E-3,.809E-5,0";
const std::string TerraLine2 =
    "2 25994  97.9264   1.7139 0003548 108.2320 317.4647 14.61197239431525";

// The element lines of each record read.
std::vector<std::string> Line2s(const OmmCsvAnswer& answer)
{
    std::vector<std::string> lines;
    for (const OmmRecord& record : answer.records) {
        const auto set = RenderTle(record);
        lines.push_back(set ? set->line2 : "(no TLE form)");
    }
    return lines;
}

TEST(OmmCsvReader, FindsColumnsByNameInAnyOrderAndPassesOverUnknownOnes)
{
    // The supplemental data's columns, the service's columns in reverse and a quoted header name.
    const std::string csv =
        "RMS,MEAN_MOTION_DDOT,MEAN_MOTION_DOT,BSTAR,REV_AT_EPOCH,ELEMENT_SET_NO,NORAD_CAT_ID,"
        "CLASSIFICATION_TYPE,EPHEMERIS_TYPE,MEAN_ANOMALY,ARG_OF_PERICENTER,RA_OF_ASC_NODE,"
        "INCLINATION,ECCENTRICITY,MEAN_MOTION,EPOCH,\"OBJECT_ID\",OBJECT_NAME,DATA_SOURCE\r\n"
        "0.125,0,.353E-5,.80718521E-4,43152,999,25994,U,0,317.4647,108.2320,1.7139,97.9264,"
        ".00035485,14.61197239,2026-11-14T06:19:55.217856,1999-068A,TERRA,\"SSN, fitted\"\r\n";
    const auto answer = ReadOmmCsv(csv);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->unreadableRows, 0u);
    EXPECT_EQ(Line2s(*answer), std::vector<std::string>{TerraLine2});
    EXPECT_EQ(answer->records[0].objectName, "TERRA");
}

TEST(OmmCsvReader, ReadsQuotedFieldsAndEveryLineEnd)
{
    const struct {
        std::string csv;
        std::vector<std::string> names;
    } cases[] = {
        {Header + "\r\n" + Terra + "\r\n" + Aqua + "\r\n", {"TERRA", "AQUA"}},
        {Header + "\n" + Terra + "\n" + Aqua + "\n", {"TERRA", "AQUA"}},
        {Header + "\n" + Terra + "\r\n" + Aqua, {"TERRA", "AQUA"}},
        {Header + "\r\n\r\n" + Terra + "\n\n\n" + Aqua + "\r\n\r\n", {"TERRA", "AQUA"}},
        {"\xEF\xBB\xBF" + Header + "\r\n" + Terra + "\r\n", {"TERRA"}},
        {Header + "\r\n\"TEST, WITH \"\"QUOTES\"\"\"" + Terra.substr(5) + "\r\n",
         {"TEST, WITH \"QUOTES\""}},
        {Header + "\r\n\"TWO\r\nLINES\"" + Terra.substr(5) + "\r\n", {"TWO\r\nLINES"}},
        {Header + "\r\n\"\"" + Terra.substr(5) + "\r\n", {""}},
        {Header + "\r\n", {}},
        {Header, {}},
    };
    for (const auto& [csv, names] : cases) {
        const auto answer = ReadOmmCsv(csv);
        ASSERT_TRUE(answer) << csv;
        EXPECT_EQ(answer->unreadableRows, 0u) << csv;
        std::vector<std::string> read;
        for (const OmmRecord& record : answer->records)
            read.push_back(record.objectName);
        EXPECT_EQ(read, names) << csv;
    }
}

TEST(OmmCsvReader, ReadsAnalystObjectsAndNineDigitNumbers)
{
    const std::string analyst =
        "OBJECT 270000001,,2026-11-14T06:19:55.217856,14.61197239,.00035485,97.9264,1.7139,"
        "108.2320,317.4647,0,U,270000001,999,43152,.80718521E-4,.353E-5,0";
    const std::string alpha5 =
        "SOYUZ-MS 29,2026-162A,2026-11-14T04:10:44.607360,15.49365732,.00073685,51.6324,"
        "277.8691,23.7540,336.3788,0,U,100057,999,59446,.17665023E-3,.9423E-4,0";
    const auto answer = ReadOmmCsv(Header + "\r\n" + analyst + "\r\n" + alpha5 + "\r\n");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->records.size(), 2u);
    EXPECT_EQ(answer->records[0].catalogueNumber, 270000001);
    EXPECT_EQ(answer->records[0].objectId, "");
    EXPECT_EQ(RenderTle(answer->records[0]), std::nullopt);
    EXPECT_EQ(answer->records[1].catalogueNumber, 100057);
    EXPECT_EQ(Line2s(*answer)[1],
              "2 A0057  51.6324 277.8691 0007368  23.7540 336.3788 15.49365732594461");
}

TEST(OmmCsvReader, LeavesOutAndCountsRowsThatCannotBeReadWhole)
{
    // Each row stands between TERRA and AQUA, which are read whatever it holds.
    const auto withField = [](std::size_t index, const std::string& text) {
        std::vector<std::string> fields;
        std::string field;
        for (char ch : Terra + ",") {
            if (ch == ',') {
                fields.push_back(field);
                field.clear();
            } else {
                field += ch;
            }
        }
        fields[index] = text;
        std::string row;
        for (const std::string& each : fields)
            row += (row.empty() ? "" : ",") + each;
        return row;
    };
    const std::string bad[] = {
        Terra + ",EXTRA",
        Terra.substr(0, Terra.rfind(',')),
        "\"UNCLOSED" + Terra.substr(5) + "\r\nAQUA\"",
        "\"TERRA\"X" + Terra.substr(5),
        withField(11, ""),
        withField(11, "1234567890"),
        withField(11, "A1234"),
        withField(11, "-5"),
        withField(11, " 25994"),
        withField(2, "2026-11-14T06:19:55.2178561234"),
        withField(2, "2026-02-29T06:19:55.217856"),
        withField(2, "2026-11-14 06:19:55.217856"),
        withField(2, "2026-11-14T06:19:55.217856ZZ"),
        withField(2, "2026-11-14T24:00:00.000000"),
        withField(2, ""),
        withField(3, ""),
        withField(3, "1.2.3"),
        withField(3, "E5"),
        withField(3, "1e"),
        withField(3, "inf"),
        withField(3, "0x10"),
        withField(3, " 14.6"),
        withField(14, ".8E-1234"),
        withField(9, "10"),
        withField(10, ""),
        withField(10, "UU"),
        withField(12, "9.5"),
        withField(13, "-1"),
    };
    for (const std::string& row : bad) {
        const auto answer = ReadOmmCsv(Header + "\r\n" + Terra + "\r\n" + row + "\r\n" + Aqua);
        ASSERT_TRUE(answer) << row;
        EXPECT_EQ(answer->unreadableRows, 1u) << row;
        ASSERT_EQ(answer->records.size(), 2u) << row;
        EXPECT_EQ(answer->records[0].objectName, "TERRA") << row;
        EXPECT_EQ(answer->records[1].objectName, "AQUA") << row;
    }
}

// The first row left out is named with the reason, counting the header as row 1.
TEST(OmmCsvReader, NamesWhyTheFirstRowLeftOutCouldNotBeRead)
{
    const std::pair<std::string, const char*> cases[] = {
        {Terra + ",EXTRA", "row 3: it has 18 fields, the header 17"},
        {"\"TERRA\"X" + Terra.substr(5), "row 3: it is not well-formed CSV"},
        {Terra.substr(0, Terra.find(",2026")) + ",2026-11-14 06:19:55" +
             Terra.substr(Terra.find(",14.61")),
         "row 3: EPOCH \"2026-11-14 06:19:55\" cannot be read"},
        {Terra.substr(0, Terra.find(",25994")) + ",\"25\r\n994\"" +
             Terra.substr(Terra.find(",999")),
         "row 3: NORAD_CAT_ID \"25??994\" cannot be read"},
        {Terra.substr(0, Terra.find(",14.61")) + "," + std::string(50, '9') + "x" +
             Terra.substr(Terra.find(",.00035")),
         "row 3: MEAN_MOTION \"9999999999999999999999999999999999999999...\" cannot be read"},
        // Counted in full, though no more fields are kept than a header may have.
        {Terra + std::string(100, ','), "row 3: it has 117 fields, the header 17"},
        {"\"TERRA\"" + Terra.substr(5) + std::string(100, ','),
         "row 3: it has 117 fields, the header 17"},
    };
    for (const auto& [row, why] : cases) {
        const auto answer =
            ReadOmmCsv(Header + "\r\n" + Aqua + "\r\n" + row + "\r\n" + row + "\r\n" + Aqua);
        ASSERT_TRUE(answer) << row;
        EXPECT_EQ(answer->unreadableRows, 2u) << row;
        EXPECT_EQ(answer->firstUnreadable, why) << row;
    }
    EXPECT_EQ(ReadOmmCsv(Header + "\r\n" + Terra)->firstUnreadable, "");
}

TEST(OmmCsvReader, AnAnswerWithoutTheColumnsIsNoCsvAnswer)
{
    const std::string missingBstar = [] {
        std::string header = Header;
        header.replace(header.find("BSTAR"), 5, "BSTAR_");
        return header;
    }();
    for (const std::string& text :
         {std::string(), std::string("\r\n") + Header + "\r\n" + Terra,
          missingBstar + "\r\n" + Terra,
          std::string("ISS (ZARYA)\r\n"
                      "1 25544U 98067A   24001.50000000  .00016717  00000-0  30306-3 0  9994\r\n"),
          std::string("No GP data found"), Header + std::string(48, ',') + "\r\n" + Terra})
        EXPECT_EQ(ReadOmmCsv(text), std::nullopt) << text;
    // Up to 64 columns are a header; the columns it does not know are passed over.
    const auto widest =
        ReadOmmCsv(Header + std::string(47, ',') + "\r\n" + Terra + std::string(47, ','));
    ASSERT_TRUE(widest);
    EXPECT_EQ(Line2s(*widest), std::vector<std::string>{TerraLine2});
    EXPECT_TRUE(StartsWithOmmCsvHeader(Header + std::string(47, ',')));
    EXPECT_FALSE(StartsWithOmmCsvHeader(Header + std::string(48, ',')));
}

} // namespace
} // namespace orvane
