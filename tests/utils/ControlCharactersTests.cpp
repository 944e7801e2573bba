#include "utils/ControlCharacters.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

TEST(ControlCharacters, EveryControlCharacterIsShownEscapedAndAllElseKept)
{
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"a forged line", "evil\n*** FORGED.txt", "evil\\n*** FORGED.txt"},
        {"line ends and tab", "a\r\nb\rc\td", "a\\r\\nb\\rc\\td"},
        {"NUL, ESC, unit separator, DEL", std::string("\0\x1b[31m\x1f\x7f", 8),
         "\\x00\\x1b[31m\\x1f\\x7f"},
        {"C1 in UTF-8: NEL and CSI",
         "a\xC2\x85"
         "b\xC2\x9B"
         "31m",
         "a\\u0085b\\u009b31m"},
        {"line and paragraph separators",
         "a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c",
         "a\\u2028b\\u2029c"},
        {"C1 as a lone byte",
         "a\x9B"
         "31m\x85",
         "a\\x9b31m\\x85"},
        {"letters of every length, the first after C1 included",
         "\xC2\xA0\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9B\xB0 \xE2\x80\xA7",
         "\xC2\xA0\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9B\xB0 \xE2\x80\xA7"},
        {"a character cut short keeps its other bytes", "\xE2\x80", "\xE2\\x80"},
        {"blanks, backslashes and Windows paths as they are", "C:\\Data\\a b.txt",
         "C:\\Data\\a b.txt"},
        {"an 8-bit byte that is no control", "caf\xE9", "caf\xE9"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EscapeControlCharacters(c.text), c.shown);
    }
}

} // namespace
} // namespace orvane
