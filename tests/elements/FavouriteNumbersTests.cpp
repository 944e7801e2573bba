#include "elements/FavouriteNumbers.h"

#include <gtest/gtest.h>

#include <optional>

namespace orvane {
namespace {

TEST(FavouriteNumbers, LinesAndTheNumbersTheyStandFor)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"25544", 25544},          {"00900", 900},           {"900", 900},
        {"899", std::nullopt},     {" \t43689\r", 43689},    {"99999", 99999},
        {"100000", 100000},        {"101357", 101357},       {"339999", 339999},
        {"340000", std::nullopt},  {"A1357", 101357},        {"a1357", 101357},
        {" Z9999 ", 339999},       {"A0000", 100000},        {"T0449", 270449},
        {"X1234", 311234},         {"x1234", 311234},        {"$3E8", 1000},
        {"+25544", 25544},         {"025544", 25544},        {"0x3E8", 1000},
        {"I1234", std::nullopt},   {"O1234", std::nullopt},  {"A135", std::nullopt},
        {"A13570", std::nullopt},  {"ISS", std::nullopt},    {"", std::nullopt},
        {"25544 1", std::nullopt}, {"-25544", std::nullopt}, {"00005", std::nullopt},
    };
    for (const auto& [line, number] : cases)
        EXPECT_EQ(FavouriteNumber(line), number) << '"' << line << '"';
}

TEST(FavouriteNumbers, ListIsSortedByNumberEachOnceInFiveOrSixDigits)
{
    EXPECT_EQ(NormaliseFavouriteNumbers({"101357", "25544", " 5 ", "A1357", "899", "ISS", "00900",
                                         "100000", "43689", "25544", "340000", "Z9999", "99999"}),
              (std::vector<std::string>{"00900", "25544", "43689", "99999", "100000", "101357",
                                        "339999"}));
    EXPECT_TRUE(NormaliseFavouriteNumbers({}).empty());
    EXPECT_TRUE(NormaliseFavouriteNumbers({"", "  ", "5"}).empty());
}

} // namespace
} // namespace orvane
