#include "utils/TextFile.h"

#include "platform/AnsiCodePage.h"
#include "platform/Files.h"
#include "platform/IoError.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvane {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// UTF-16 code units as little- or big-endian bytes.
std::string Utf16(std::u16string_view units, bool bigEndian)
{
    std::string bytes;
    for (char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

TEST(SplitTextLines, SplitsAtEveryKindOfLineBreak)
{
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\n", {"a", ""}},
        {"\r\n", {""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"name   \r\n1 x  \r\n", {"name   ", "1 x  "}},
        {"a\nb\0c\nd"s, {"a", "b"}},
        {"\0a"s, {}},
        // A line as long as the one three lines before may still end earlier.
        {"ABCDEFGHIJ\r\nb\r\nc\r\nAB\r\n1 2345\r\nd",
         {"ABCDEFGHIJ", "b", "c", "AB", "1 2345", "d"}},
        {"abcd\nx\ny\nab\rc\nz\n", {"abcd", "x", "y", "ab", "c", "z"}},
    };
    for (const auto& [bytes, lines] : cases)
        EXPECT_EQ(SplitTextLines(bytes), lines) << testing::PrintToString(bytes);
}

// Lines of an element-set file are long; a line break anywhere in a line as long as the one three
// lines before still ends it, in the first, a middle or the last characters.
TEST(SplitTextLines, FindsABreakAnywhereInALongLine)
{
    for (const std::size_t length : {16, 20, 69}) {
        for (std::size_t at = 0; at < length; ++at) {
            const std::string first(length, 'A');
            std::string fourth(length, 'B');
            fourth[at] = '\n';
            const Lines lines = SplitTextLines(first + "\r\nb\r\nc\r\n" + fourth + "\r\n");
            const Lines expected = {first, "b", "c", fourth.substr(0, at), fourth.substr(at + 1)};
            EXPECT_EQ(lines, expected) << "length " << length << ", break at " << at;
        }
    }
}

TEST(SplitTextLines, DecodesByByteOrderMark)
{
    const std::u16string text = u"ISS\r\n\u00E9t\u00E9\n\U0001F600\r\n";
    const Lines expected = {"ISS", "\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80"};
    EXPECT_EQ(SplitTextLines("\xFF\xFE" + Utf16(text, false)), expected);
    EXPECT_EQ(SplitTextLines("\xFE\xFF" + Utf16(text, true)), expected);
    EXPECT_EQ(SplitTextLines("\xEF\xBB\xBFISS\r\n\xC3\xA9t\xC3\xA9\n\xF0\x9F\x98\x80\r\n"),
              expected);

    EXPECT_EQ(SplitTextLines("\xFF\xFE" + Utf16(u"a\nb"s + u'\0' + u"c", false)),
              (Lines{"a", "b"}));
    EXPECT_EQ(SplitTextLines("\xFF\xFE" + Utf16(u"a\xD800z", false)), Lines{"a\xEF\xBF\xBDz"});
    EXPECT_EQ(SplitTextLines("\xFF\xFE"), Lines{});
    EXPECT_EQ(SplitTextLines("\xEF\xBB\xBF"), Lines{});
}

TEST(ReadTextLines, ReadsRealFilesWhateverTheirLineEnds)
{
    const std::string folder = ORVANE_TESTDATA_DIR "/";

    const Lines active = ReadTextLines(folder + "celestrak_active_2026-06_crlf.tle");
    ASSERT_EQ(active.size(), 15699u * 3);
    for (std::size_t i = 0; i < active.size(); i += 3) {
        ASSERT_EQ(active[i + 1].substr(0, 2), "1 ") << i;
        ASSERT_EQ(active[i + 2].substr(0, 2), "2 ") << i;
        ASSERT_EQ(active[i + 2].size(), 69u) << i;
    }

    EXPECT_EQ(ReadTextLines(folder + "twoline_noname_iss_25544_2024-09_nofinalnewline.txt").size(),
              2u);
    const Lines withEmptyLast = ReadTextLines(folder + "history_gps_24876_2018_crlf.txt");
    ASSERT_EQ(withEmptyLast.size(), 755u * 2 + 1);
    EXPECT_EQ(withEmptyLast.back(), "");

    test::TempDir dir;
    EXPECT_THROW(ReadTextLines(dir.File("missing.txt")), IoError);
}

TEST(WriteTextLines, EndsEveryLineWithCrLfAndReadsBackTheSame)
{
    test::TempDir dir;
    const std::string file = dir.File("MyFavourites.tle");
    const Lines lines = {"ISS (ZARYA)", "1 25544U 98067A   24001.50000000  ", "",
                         "2 25544  51.6416   ", "caf\xC3\xA9"};
    WriteTextLines(file, lines);
    EXPECT_EQ(test::ReadBytes(file),
              "ISS (ZARYA)\r\n1 25544U 98067A   24001.50000000  \r\n\r\n2 25544  51.6416   \r\n" +
                  platform::Utf8ToAnsi("caf\xC3\xA9") + "\r\n");
    EXPECT_EQ(ReadTextLines(file), lines);

    WriteTextLines(file, {});
    EXPECT_EQ(test::ReadBytes(file), "");
}

TEST(WriteTextLines, FailureLeavesTheOldFile)
{
    test::TempDir dir;
    const std::string file = dir.File("25544.txt");
    test::WriteBytes(file, "old\r\n");
    std::filesystem::create_directory(dir.File("blocked.txt"));
    EXPECT_THROW(WriteTextLines(dir.File("blocked.txt"), {"new"}), IoError);
    EXPECT_THROW(WriteTextLines(dir.File("missing") + platform::PathDelimiter() + "x.txt", {"new"}),
                 IoError);
    EXPECT_EQ(test::ReadBytes(file), "old\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

} // namespace
} // namespace orvane
