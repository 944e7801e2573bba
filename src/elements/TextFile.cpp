#include "elements/TextFile.h"

#include "platform/AnsiCodePage.h"
#include "platform/Files.h"
#include "platform/Utf16.h"

#include <cstdint>

namespace orvane {

namespace {

std::string Utf16Text(std::string_view bytes, platform::ByteOrder order)
{
    return platform::Utf16ToUtf8(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                 order);
}

std::string DecodeText(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE"))
        return Utf16Text(bytes.substr(2), platform::ByteOrder::LittleEndian);
    if (bytes.starts_with("\xFE\xFF"))
        return Utf16Text(bytes.substr(2), platform::ByteOrder::BigEndian);
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return std::string(bytes.substr(3));
    return platform::AnsiToUtf8(bytes);
}

} // namespace

std::vector<std::string> SplitTextLines(std::string_view bytes)
{
    const std::string decoded = DecodeText(bytes);
    std::string_view text = decoded;
    text = text.substr(0, text.find('\0'));

    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> ReadTextLines(const std::string& path)
{
    return SplitTextLines(platform::ReadWholeFile(path));
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text.append(line).append("\r\n");
    platform::WriteFileAtomically(path, platform::Utf8ToAnsi(text));
}

} // namespace orvane
