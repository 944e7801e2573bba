#include "elements/OmmCsvReader.h"
#include "elements/TleRendering.h"
#include "support/RealTestData.h"

#include <gtest/gtest.h>

#include <map>

namespace orvane {
namespace {

// The element sets of a real CSV answer by catalogue number.
std::map<int, ElementSet> RenderedSets(const std::string& file, std::size_t expectedRecords)
{
    const auto answer = ReadOmmCsv(test::ReadRealTestData(file));
    EXPECT_TRUE(answer) << file;
    if (!answer)
        return {};
    EXPECT_EQ(answer->unreadableRows, 0u) << file;
    EXPECT_EQ(answer->records.size(), expectedRecords) << file;
    std::map<int, ElementSet> sets;
    for (const OmmRecord& record : answer->records) {
        const auto set = RenderTle(record);
        EXPECT_TRUE(set) << file << " " << record.catalogueNumber;
        if (set)
            sets[record.catalogueNumber] = *set;
    }
    return sets;
}

TEST(RealCsvAnswer, RecordsOfTheServiceComeOutAsItsOwnTleLines)
{
    // Lines of the service's TLE answers of 13 and 14 November 2026 for records of the stations
    // answer of that day, as quoted in public repositories.
    const auto stations = RenderedSets("celestrak_stations_2026-11-14_crlf.csv", 18);
    const std::pair<int, ElementSet> published[] = {
        {25544,
         {"ISS (ZARYA)             ",
          "1 25544U 98067A   26318.17412740  .00009423  00000+0  17665-3 0  9991",
          "2 25544  51.6324 277.8691 0007368  23.7540 336.3788 15.49365732595000"}},
        {48274,
         {"CSS (TIANHE)            ",
          "1 48274U 21035A   26317.54115615  .00018078  00000+0  20631-3 0  9991",
          "2 48274  41.4674 134.3818 0004386 302.2376  57.8037 15.61773849316499"}},
    };
    for (const auto& [number, set] : published) {
        ASSERT_TRUE(stations.contains(number)) << number;
        EXPECT_EQ(stations.at(number), set) << number;
    }
}

TEST(RealCsvAnswer, SixDigitRecordsStandAsAlpha5)
{
    const auto stations = RenderedSets("celestrak_stations_2026-11-14_crlf.csv", 18);
    const std::pair<int, const char*> alpha5[] = {
        {100057, "A0057"}, {100712, "A0712"}, {100882, "A0882"}, {101031, "A1031"}};
    for (const auto& [number, field] : alpha5) {
        ASSERT_TRUE(stations.contains(number)) << number;
        EXPECT_EQ(stations.at(number).line1.substr(2, 5), field);
        EXPECT_EQ(stations.at(number).line2.substr(2, 5), field);
    }
    EXPECT_EQ(stations.at(100882).line2,
              "2 A0882  51.6324 277.8691 0007368  23.7540 336.3788 15.49365732  6993");
}

TEST(RealCsvAnswer, GroupWithZeroDerivativesIsReadWhole)
{
    const auto gps = RenderedSets("celestrak_gps-ops_2026-11-14_crlf.csv", 32);
    ASSERT_TRUE(gps.contains(67588));
    EXPECT_EQ(gps.at(67588).name, "GPS BIII-9  (PRN 20)    ");
    EXPECT_EQ(gps.at(67588).line1,
              "1 67588U 26017A   26317.76687002  .00000000  00000+0  00000+0 0  9993");
}

} // namespace
} // namespace orvane
