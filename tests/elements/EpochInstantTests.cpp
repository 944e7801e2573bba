#include "elements/EpochInstant.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace orvane {
namespace {

struct InstantCase {
    const char* field;
    std::optional<std::string> iso; // none: no epoch

    friend std::ostream& operator<<(std::ostream& out, const InstantCase& c)
    {
        return out << '"' << c.field << '"';
    }
};

class TleEpochInstantTest : public ::testing::TestWithParam<InstantCase> {};

TEST_P(TleEpochInstantTest, ReadsTheFieldAsTheMomentItNames)
{
    const auto instant = TleEpochInstant(GetParam().field);
    ASSERT_EQ(instant.has_value(), GetParam().iso.has_value());
    if (instant) {
        EXPECT_EQ(IsoUtcText(*instant), *GetParam().iso);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TleEpochInstantTest,
    ::testing::Values(
        // The two-digit year's century: 57 is the first year of the format, 56 its last.
        InstantCase{"57001.00000000", "1957-01-01T00:00:00Z"},
        InstantCase{"99365.99999999", "1999-12-31T23:59:59Z"},
        InstantCase{"00001.00000000", "2000-01-01T00:00:00Z"},
        InstantCase{"26318.25000000", "2026-11-14T06:00:00Z"},
        InstantCase{"56366.50000000", "2056-12-31T12:00:00Z"},
        // Day 366 exists in leap years only; 2000 was one, 1900 is not in the range.
        InstantCase{"00366.00000000", "2000-12-31T00:00:00Z"},
        InstantCase{"24366.75000000", "2024-12-31T18:00:00Z"},
        InstantCase{"25366.00000000", std::nullopt}, InstantCase{"99366.00000000", std::nullopt},
        InstantCase{"24000.50000000", std::nullopt},
        // The fraction of the day, to its last digit and with fewer digits.
        InstantCase{"24001.00001157", "2024-01-01T00:00:00Z"},
        InstantCase{"24001.00001158", "2024-01-01T00:00:01Z"},
        InstantCase{"24060.5", "2024-02-29T12:00:00Z"},
        InstantCase{"24060", "2024-02-29T00:00:00Z"},
        InstantCase{" 24060.5      ", "2024-02-29T12:00:00Z"},
        // What the field never holds is no epoch, not a number read some other way.
        InstantCase{"", std::nullopt}, InstantCase{"2460.5", std::nullopt},
        InstantCase{"+24060.5", std::nullopt}, InstantCase{"24060,5", std::nullopt},
        InstantCase{"24060.5000000X", std::nullopt}, InstantCase{"2.406e4", std::nullopt},
        InstantCase{"24060.500000001", std::nullopt}, InstantCase{"24 60.5", std::nullopt}));

// Ordered as moments, the years 1957 to 2056 follow one another across the change of century,
// where the fields as numbers would run backwards.
TEST(TleEpochInstant, ComparesAcrossTheCenturyAndTheYearEnd)
{
    const char* const rising[] = {"57001.00000000", "99365.90000000", "99365.90000001",
                                  "00001.10000000", "24366.99999999", "25001.00000000",
                                  "26318.25000000", "56366.99999999"};
    for (std::size_t i = 1; i < std::size(rising); ++i)
        EXPECT_LT(*TleEpochInstant(rising[i - 1]), *TleEpochInstant(rising[i]))
            << rising[i - 1] << " before " << rising[i];
    EXPECT_EQ(TleEpochInstant("24060.50000000"), TleEpochInstant("24060.5"));
}

TEST(TleEpochInstant, TakesTheComputersClockToTheSameTick)
{
    // 14 November 2026, 06:00 UTC as days since 30 December 1899.
    const TDateTime moment = 46340.25;
    EXPECT_EQ(InstantOf(moment), *TleEpochInstant("26318.25000000"));
    EXPECT_EQ(IsoUtcText(InstantOf(moment - 1.0 / 86400)), "2026-11-14T05:59:59Z");
}

} // namespace
} // namespace orvane
