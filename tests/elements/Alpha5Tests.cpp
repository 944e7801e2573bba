#include "elements/Alpha5.h"

#include <gtest/gtest.h>

#include <optional>

namespace orvane {
namespace {

TEST(Alpha5, NumbersAndTheirFieldsBothWays)
{
    const std::pair<int, const char*> cases[] = {
        {0, "00000"},      {5, "00005"},      {900, "00900"},    {25544, "25544"},
        {99999, "99999"},  {100000, "A0000"}, {101357, "A1357"}, {179999, "H9999"},
        {180000, "J0000"}, {229999, "N9999"}, {230000, "P0000"}, {270449, "T0449"},
        {339999, "Z9999"},
    };
    for (const auto& [number, field] : cases) {
        EXPECT_EQ(FormatAlpha5(number), field) << number;
        EXPECT_EQ(ParseAlpha5(field), number) << field;
    }
}

TEST(Alpha5, EveryNumberComesBackFromItsField)
{
    for (int number = 0; number <= HighestAlpha5Number; ++number) {
        const auto field = FormatAlpha5(number);
        ASSERT_TRUE(field && field->size() == 5) << number;
        ASSERT_EQ(ParseAlpha5(*field), number) << *field;
    }
}

TEST(Alpha5, NumbersWithoutAFieldAndFieldsWithoutANumber)
{
    for (int number : {-1, 340000, 999999, 100000000})
        EXPECT_EQ(FormatAlpha5(number), std::nullopt) << number;
    for (const char* field : {"I0000", "O1234", "a1357", "A135", "A13570", " 2554", "2554 ",
                              "AA357", "A-357", "", "1+234"})
        EXPECT_EQ(ParseAlpha5(field), std::nullopt) << '"' << field << '"';
}

} // namespace
} // namespace orvane
