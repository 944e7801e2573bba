#include "utils/TextFile.h"

#include "platform/AnsiCodePage.h"
#include "platform/Files.h"
#include "platform/Utf16.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane {

namespace {

std::string Utf16Text(std::string_view bytes, platform::ByteOrder order)
{
    return platform::Utf16ToUtf8(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                 order);
}

std::string_view UpToNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

bool IsLineBreak(char ch)
{
    return ch == '\n' || ch == '\r';
}

bool HasNoLineBreak(const char* text, std::size_t size)
{
#if defined(__SSE2__)
    // Sixteen characters at a time, the last block overlapping the one before, so that no
    // character is left over for a slower loop.
    constexpr std::size_t Block = 16;
    if (size >= Block) {
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        const auto breaksIn = [&](const char* block) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
            return _mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)));
        };
        int found = breaksIn(text + size - Block);
        for (std::size_t i = 0; i + Block < size; i += Block)
            found |= breaksIn(text + i);
        return found == 0;
    }
#endif
    // A loop without an early exit, which the compiler turns into vector instructions.
    unsigned char found = 0;
    for (std::size_t i = 0; i < size; ++i)
        found |= static_cast<unsigned char>((text[i] == '\n') | (text[i] == '\r'));
    return found == 0;
}

std::vector<std::string> LinesOf(std::string_view text)
{
    std::vector<std::string> lines;
    TextLines cursor(text);
    for (std::string_view line; cursor.Next(line);)
        lines.emplace_back(line);
    return lines;
}

} // namespace

std::string DecodeTextFile(std::string bytes)
{
    std::string text;
    if (bytes.starts_with("\xFF\xFE")) {
        text = Utf16Text(std::string_view(bytes).substr(2), platform::ByteOrder::LittleEndian);
    } else if (bytes.starts_with("\xFE\xFF")) {
        text = Utf16Text(std::string_view(bytes).substr(2), platform::ByteOrder::BigEndian);
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.erase(0, 3);
        text = std::move(bytes);
    } else {
        text = platform::AnsiToUtf8(std::move(bytes));
    }
    text.resize(UpToNul(text).size());
    return text;
}

bool TextLines::Next(std::string_view& line)
{
    if (next_ == text_.size())
        return false;
    const char* const begin = text_.data() + next_;
    const std::size_t left = text_.size() - next_;
    std::size_t length = recentLengths_[lineNumber_ % 3];
    if (length >= left || !IsLineBreak(begin[length]) || !HasNoLineBreak(begin, length))
        length = FindLineBreak();
    recentLengths_[lineNumber_++ % 3] = length;

    line = std::string_view(begin, length);
    next_ += length;
    if (next_ != text_.size()) {
        const bool crLf =
            text_[next_] == '\r' && next_ + 1 != text_.size() && text_[next_ + 1] == '\n';
        next_ += crLf ? 2 : 1;
    }
    return true;
}

std::size_t TextLines::FindLineBreak()
{
    // The next LF is remembered, so that a text whose lines end at CR alone is not searched to its
    // end for every line.
    if (nextLf_ == NotSearched || nextLf_ < next_)
        nextLf_ = std::min(text_.find('\n', next_), text_.size());
    return std::min(text_.substr(0, nextLf_).find('\r', next_), nextLf_) - next_;
}

std::size_t CountTextLines(std::string_view bytes)
{
    // UTF-16 is decoded first; in any other form a NUL, CR or LF byte stands for that character
    // in every ANSI code page, so the bytes are counted as they are.
    std::string decoded;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        decoded = DecodeTextFile(std::string(bytes));
        bytes = decoded;
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    // Counted, not stored: a text of nothing but line breaks would take a string per line.
    std::size_t count = 0;
    TextLines lines(UpToNul(bytes));
    for (std::string_view line; lines.Next(line);)
        ++count;
    return count;
}

std::vector<std::string> SplitTextLines(std::string_view bytes)
{
    return LinesOf(DecodeTextFile(std::string(bytes)));
}

std::vector<std::string> ReadTextLines(const std::string& path)
{
    return LinesOf(DecodeTextFile(platform::ReadWholeFile(path)));
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text.append(line).append("\r\n");
    platform::WriteFileAtomically(path, platform::Utf8ToAnsi(text));
}

} // namespace orvane
