#include "utils/ControlCharacters.h"

#include <cstdint>
#include <cstdio>

namespace orvane {

namespace {

bool IsContinuationByte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the UTF-8 character that starts at text[at]; 0 when none starts there.
std::size_t CharacterLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || text.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!IsContinuationByte(static_cast<unsigned char>(text[at + i])))
            return 0;
    return length;
}

std::uint32_t CodePoint(std::string_view character)
{
    std::uint32_t value = static_cast<unsigned char>(character[0]) & (0x7F >> character.size());
    for (std::size_t i = 1; i < character.size(); ++i)
        value = (value << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
    return value;
}

void AppendHex(std::string& out, const char* format, unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    out += text;
}

} // namespace

std::string EscapeControlCharacters(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if (byte == '\n')
                out += "\\n";
            else if (byte == '\r')
                out += "\\r";
            else if (byte == '\t')
                out += "\\t";
            else if (byte < 0x20 || byte == 0x7F)
                AppendHex(out, "\\x%02x", byte);
            else
                out += static_cast<char>(byte);
            ++at;
            continue;
        }
        if (const std::size_t length = CharacterLength(text, at)) {
            const std::string_view character = text.substr(at, length);
            const std::uint32_t codePoint = CodePoint(character);
            if (codePoint <= 0x9F || codePoint == 0x2028 || codePoint == 0x2029)
                AppendHex(out, "\\u%04x", codePoint);
            else
                out += character;
            at += length;
            continue;
        }
        if (byte <= 0x9F)
            AppendHex(out, "\\x%02x", byte);
        else
            out += static_cast<char>(byte);
        ++at;
    }
    return out;
}

} // namespace orvane
