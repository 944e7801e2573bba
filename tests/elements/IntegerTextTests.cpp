#include "elements/IntegerText.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvane {
namespace {

constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();

TEST(ParseInteger, FollowsTheIntegerTextRule)
{
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"25544", 25544},
        {"00005", 5},
        {"0", 0},
        {"   42", 42},
        {"+7", 7},
        {" -7", -7},
        {"$1F", 31},
        {"x1f", 31},
        {"X1234", 0x1234}, // a catalogue number field beginning with X is a number
        {"0x1F", 31},
        {"0X1f", 31},
        {"-$10", -16}, // the sign comes before the prefix
        {"+0x10", 16},
        {"2147483647", Max},
        {"-2147483648", Min},
        {"$7FFFFFFF", Max},
        {"-$80000000", Min},
        // No number:
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"x", std::nullopt},
        {"0x", std::nullopt}, // a prefix needs digits after it
        {"0x 1", std::nullopt},
        {"- 7", std::nullopt},
        {"\t5", std::nullopt}, // only blanks are skipped
        {"42 ", std::nullopt},
        {"4 2", std::nullopt},
        {"25544U", std::nullopt},
        {"1F", std::nullopt},
        {"$G", std::nullopt},
        {"A1234", std::nullopt},
        {"T0000", std::nullopt},
        {"--5", std::nullopt},
        {"$-5", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$80000000", std::nullopt},
        {"$FFFFFFFF", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseInteger(text), expected) << '"' << text << '"';
}

TEST(ParseInteger, FallbackStandsInForNoNumber)
{
    EXPECT_EQ(ParseIntegerOr("25544", -1), 25544);
    EXPECT_EQ(ParseIntegerOr("255 44", -1), -1);
}

} // namespace
} // namespace orvane
