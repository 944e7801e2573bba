#include "utils/CommaText.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using List = std::vector<std::string>;

TEST(CommaText, Writing)
{
    const std::pair<List, std::string> cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"25544", "43689"}, "25544,43689"},
        {{"", ""}, ","},
        {{"Amateur", ""}, "Amateur,"},
        {{"two words", "x"}, "\"two words\",x"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"a,b"}, "\"a,b\""},
        {{"tab\there", "end\x01"}, "\"tab\there\",\"end\x01\""},
        {{"caf\xC3\xA9"}, "caf\xC3\xA9"},
    };
    for (const auto& [items, text] : cases)
        EXPECT_EQ(ToCommaText(items), text) << text;
}

TEST(CommaText, Reading)
{
    const std::pair<std::string, List> cases[] = {
        {"", {}},
        {" \t\r\n", {}},
        {"\"\"", {""}},
        {"25544,43689", {"25544", "43689"}},
        {"25544 43689", {"25544", "43689"}},
        {"\t25544\r\n43689 ", {"25544", "43689"}},
        {" a , b ", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a", ""}},
        {"a, ", {"a"}}, // the comma is not the last character
        {"\"x,y\",z", {"x,y", "z"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"unclosed, runs to the end", {"unclosed, runs to the end"}},
        {"\"a\"b", {"a", "b"}},
        {"\"a\" ,b", {"a", "b"}},
        {"a\"b\"", {"a\"b\""}},
    };
    for (const auto& [text, items] : cases)
        EXPECT_EQ(FromCommaText(text), items) << text;
}

TEST(CommaText, WrittenListsReadBackUnchanged)
{
    const List lists[] = {
        {},
        {""},
        {"", ""},
        {"", "", ""},
        {"a", ""},
        {"", "a"},
        {" lead", "trail ", "in side"},
        {"\"", ",", "\"\"", "a\"b,c"},
        {"line\r\nbreak", "\x7F", "caf\xC3\xA9"},
        {"Amateur", "Beidou", "Galileo"},
    };
    for (const List& list : lists)
        EXPECT_EQ(FromCommaText(ToCommaText(list)), list) << ToCommaText(list);
}

} // namespace
} // namespace orvane
