#include "platform/Utf16.h"

#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

using namespace std::string_literals;

std::vector<std::uint8_t> Bytes(const std::string& bytes)
{
    return {bytes.begin(), bytes.end()};
}

std::string Decode(const std::string& bytes, ByteOrder order)
{
    const std::vector<std::uint8_t> data = Bytes(bytes);
    return Utf16ToUtf8(data.data(), data.size(), order);
}

const std::string ReplacementUtf8 = "\xEF\xBF\xBD";

TEST(Utf16ToUtf8, DecodesEitherByteOrderAndReplacesWhatIsNoCharacter)
{
    struct Case {
        const char* what;
        std::string littleEndian;
        std::string expected;
    };
    const Case cases[] = {
        {"text", "I\0S\0\xE9\0"s, "IS\xC3\xA9"},
        {"a surrogate pair", "\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},
        {"NULs are kept", "a\0\0\0b\0"s, "a\0b"s},
        {"a high surrogate at the end", "a\0\x00\xD8"s, "a" + ReplacementUtf8},
        {"a high surrogate before no low one", "\x00\xD8z\0"s, ReplacementUtf8 + "z"},
        {"a low surrogate alone", "\x00\xDCz\0"s, ReplacementUtf8 + "z"},
        {"an odd last byte", "a\0b"s, "a"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        std::string bigEndian = c.littleEndian;
        for (std::size_t i = 0; i + 1 < bigEndian.size(); i += 2)
            std::swap(bigEndian[i], bigEndian[i + 1]);
        EXPECT_EQ(Decode(c.littleEndian, ByteOrder::LittleEndian), c.expected) << c.what;
        EXPECT_EQ(Decode(bigEndian, ByteOrder::BigEndian), c.expected) << c.what;
    }
}

TEST(Utf8ToUtf16Le, EncodesPairsAndReplacesEachBadByte)
{
    const std::pair<std::string, std::string> cases[] = {
        {"IS\xC3\xA9", "I\0S\0\xE9\0"s},
        {"\xF0\x9F\x98\x80", "\x3D\xD8\x00\xDE"s},
        {"a\0b"s, "a\0\0\0b\0"s},
        {"\xFF", "\xFD\xFF"},                         // no lead byte
        {"\xC0\x80", "\xFD\xFF\xFD\xFF"},             // overlong NUL
        {"\xED\xA0\x80", "\xFD\xFF\xFD\xFF\xFD\xFF"}, // an encoded surrogate
        {"\xE2\x82z", "\xFD\xFF\xFD\xFFz\0"s},        // truncated
    };
    for (const auto& [utf8, utf16] : cases)
        EXPECT_EQ(Utf8ToUtf16Le(utf8), Bytes(utf16)) << testing::PrintToString(utf8);
}

} // namespace
} // namespace orvane::platform
