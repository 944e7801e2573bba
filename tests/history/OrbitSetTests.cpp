/*
 * Checks the way from the text of element lines to orbits, from the smallest part up: ElementEpoch
 * reads the epoch field, OrbitSetFrom turns a pair of lines into an orbit, and ReadHistorySeries
 * does so for a whole file. The first two are tried with fields altered by hand, the last with
 * real histories, whose values are compared with the table in ExpectedOrbits.
 */
#include "history/OrbitSet.h"
#include "history/HistorySeries.h"
#include "ExpectedOrbits.h"
#include "support/RealTestData.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::RealTestDataPath;

TEST(ElementEpoch, ReadsTheTwoDigitYearAcrossBothCenturiesAndTheDayFraction)
{
    // Years 57 to 99 belong to the 1900s and 00 to 56 to the 2000s. Days count from 1, so day
    // 001.0 is 1 January at midnight. In the first case day 345 of a leap year is 10 December, and
    // 0.25157410 of 86400 seconds is 21736.002 seconds, or 06:02:16.002.
    struct Case {
        const char* field;
        const char* iso;
    } cases[] = {
        {"24345.25157410", "2024-12-10T06:02:16.002Z"}, // a real ISS epoch, in a leap year
        {"57001.00000000", "1957-01-01T00:00:00.000Z"}, // the first year of the 1900s
        {"99365.99999999", "1999-12-31T23:59:59.999Z"},
        {"00001.00000000", "2000-01-01T00:00:00.000Z"},
        {"56366.50000000", "2056-12-31T12:00:00.000Z"}, // the last year of the 2000s, leap
        {"25060.00000000", "2025-03-01T00:00:00.000Z"}, // day 60 of a year that is no leap year
    };
    for (const auto& c : cases) {
        // The text before the field is 18 characters long, which puts the epoch in columns 19 to
        // 32. The line stops well short of its check digit, and the epoch must read all the same.
        const std::string line1 = std::string("1 25544U 98067A   ") + c.field + "  .00018876";
        const auto epoch = ElementEpoch(line1);
        ASSERT_TRUE(epoch) << c.field;
        EXPECT_EQ(IsoUtc(*epoch), c.iso) << c.field;
    }
}

TEST(ElementEpoch, RefusesAFieldThatIsNoEpoch)
{
    // In turn: a letter in the fraction, no decimal point, day 0, letters in the day, a blank year
    // and day, and day 367, which even the leap year 2024 does not have.
    for (const char* field : {"24345.251574x0", "2434525157410x", "24000.50000000",
                              "24xx5.25157410", "    .25157410", "24367.00000000"})
        EXPECT_FALSE(ElementEpoch(std::string("1 25544U 98067A   ") + field + "  .0001")) << field;
}

TEST(OrbitSetFrom, RefusesLinesWhoseFieldsDoNotRead)
{
    const std::string line1 =
        "1 25544U 98067A   24345.25157410  .00018876  00000-0  33265-3 0  9995";
    const std::string line2 =
        "2 25544  51.6398 163.0983 0006803 323.0160 207.4428 15.50429917485856";
    // The unaltered pair must read, or the refusals below would prove nothing about the altered
    // fields.
    ASSERT_TRUE(OrbitSetFrom(line1, line2));
    // Overwrites as many characters as the text has, so the columns after it stay in place. The
    // inclination starts at index 8, the eccentricity at 26 and the mean motion at 52; a text of
    // another width than its field would test something else.
    auto with = [&](std::size_t at, const std::string& text) {
        return std::string(line2).replace(at, text.size(), text);
    };
    EXPECT_FALSE(OrbitSetFrom(line1, with(26, " 006803"))) << "blank in the eccentricity";
    EXPECT_FALSE(OrbitSetFrom(line1, with(52, " 0.00000000"))) << "no mean motion";
    EXPECT_FALSE(OrbitSetFrom(line1, with(8, "  51,639"))) << "comma for the point";
    // Common number parsers accept both an exponent and "nan", so these two cases show that the
    // fields are held to plain decimals.
    EXPECT_FALSE(OrbitSetFrom(line1, with(8, "  1e99  "))) << "an exponent";
    EXPECT_FALSE(OrbitSetFrom(line1, with(52, "        nan"))) << "no number at all";
    EXPECT_FALSE(OrbitSetFrom(line1, line2.substr(0, 60))) << "line cut short";
}

TEST(HistorySeries, OrbitsAgreeWithSgp4sReadingOfRealSets)
{
    test::TempDir dir;
    for (const test::ExpectedOrbit& expected : test::ExpectedOrbits) {
        // The GPS history as published ends with an empty line, which makes it no historic file;
        // without that line it is one.
        std::string bytes = test::ReadRealTestData(expected.file);
        // Each turn drops one CR LF, and the loop ends with the last line's own break still in
        // place.
        while (bytes.ends_with("\r\n\r\n"))
            bytes.resize(bytes.size() - 2);
        const std::string path = dir.File(expected.file);
        test::WriteBytes(path, bytes);
        const auto series = ReadHistorySeries(path);
        ASSERT_TRUE(series) << expected.file;
        // An index past the end would be undefined behaviour in the next line, so the test stops
        // here instead.
        ASSERT_LT(expected.pair, series->sets.size()) << expected.file;
        const OrbitSet& set = series->sets[expected.pair];
        SCOPED_TRACE(std::string(expected.file) + " pair " + std::to_string(expected.pair));
        EXPECT_EQ(IsoUtc(set.epoch), expected.iso);
        // The first three tolerances are one unit in the last decimal the line holds: 8 for the
        // mean motion, 7 for the eccentricity, 4 for the inclination. The heights may differ by a
        // metre. The period is the 1440 minutes of a day over the revolutions per day, so 15.5
        // gives about 92.9 minutes.
        EXPECT_NEAR(set.meanMotion, expected.meanMotion, 1e-8);
        EXPECT_NEAR(set.eccentricity, expected.eccentricity, 1e-7);
        EXPECT_NEAR(set.inclination, expected.inclination, 1e-4);
        EXPECT_NEAR(set.perigeeKm, expected.perigeeKm, 1e-3);
        EXPECT_NEAR(set.apogeeKm, expected.apogeeKm, 1e-3);
        EXPECT_NEAR(set.periodMinutes, 1440 / expected.meanMotion, 1e-6);
    }
}

TEST(HistorySeries, ReadsEveryPairOfARealHistoryAndNothingOfAFileThatIsNone)
{
    const auto iss = ReadHistorySeries(RealTestDataPath("history_iss_25544_2024-12.txt"));
    ASSERT_TRUE(iss);
    EXPECT_EQ(iss->catalogueNumber, "25544");
    EXPECT_EQ(iss->sets.size(), 1186u); // its duplicated pairs too: the file holds them
    const auto noaa = ReadHistorySeries(
        RealTestDataPath("derived_history_noaa20_43013_2026-06_from_git_snapshots.txt"));
    ASSERT_TRUE(noaa);
    EXPECT_EQ(noaa->sets.size(), 19u);

    const auto gps = ReadHistorySeries(RealTestDataPath("history_gps_24876_2018_crlf.txt"));
    ASSERT_TRUE(gps) << "its empty last line is no part of the history";
    EXPECT_EQ(gps->sets.size(), 755u);
    EXPECT_FALSE(ReadHistorySeries(RealTestDataPath("celestrak_stations_2026-05_crlf.tle")))
        << "name lines";
    test::TempDir dir;
    // One byte is exchanged for another, so the size stays right and the zero byte alone makes the
    // file no history.
    test::WriteBytes(
        dir.File("zero byte.txt"),
        test::ReadRealTestData("history_iss_25544_2024-12.txt").replace(200, 1, 1, '\0'));
    EXPECT_FALSE(ReadHistorySeries(dir.File("zero byte.txt"))) << "the historic step skips it";
}

} // namespace
} // namespace orvane
