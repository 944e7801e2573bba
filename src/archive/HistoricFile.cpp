#include "archive/HistoricFile.h"

#include "elements/ElementLineCheck.h"
#include "elements/ElementSet.h"
#include "utils/TextFile.h"
#include "platform/AnsiCodePage.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace orvane {

namespace {

constexpr std::size_t TextStartLength = 16;
// Line 1, CR LF, line 2, CR LF.
constexpr std::size_t PairBytes = 69 + 2 + 69 + 2;

bool IsLineBreak(char ch)
{
    return ch == '\r' || ch == '\n';
}

bool HasByteOrderMark(std::string_view head)
{
    return head.starts_with("\xEF\xBB\xBF") || head.starts_with("\xFF\xFE") ||
           head.starts_with("\xFE\xFF");
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

// The line that ends at end (exclusive) of text, and where the line break before it begins;
// nothing when no line break precedes it and the text does not begin the file.
struct LineBefore {
    std::string_view line;
    std::size_t breakStart;
};

std::optional<LineBefore> LineEndingAt(std::string_view text, std::size_t end, bool textIsFile)
{
    std::size_t begin = end;
    while (begin > 0 && !IsLineBreak(text[begin - 1]))
        --begin;
    if (begin == 0 && !textIsFile)
        return std::nullopt;
    std::size_t breakStart = begin;
    if (breakStart > 0) {
        --breakStart;
        if (text[breakStart] == '\n' && breakStart > 0 && text[breakStart - 1] == '\r')
            --breakStart;
    }
    return LineBefore{text.substr(begin, end - begin), begin == 0 ? 0 : breakStart};
}

// The catalogue number of a whole pair of sound element lines at the end of text, after its
// last line break (required or not); nothing when text ends otherwise.
std::optional<std::string> WholePairAtEnd(std::string_view text, bool textIsFile,
                                          bool breakRequired)
{
    std::size_t end = text.size();
    if (text.ends_with("\r\n"))
        end -= 2;
    else if (!text.empty() && IsLineBreak(text.back()))
        end -= 1;
    else if (breakRequired)
        return std::nullopt;
    const auto line2 = LineEndingAt(text, end, textIsFile);
    if (!line2 || line2->breakStart == 0)
        return std::nullopt;
    const auto line1 = LineEndingAt(text, line2->breakStart, textIsFile);
    if (!line1 || !line1->line.starts_with("1 ") || !line2->line.starts_with("2 ") ||
        !IsSoundElementLine(line1->line) || !IsSoundElementLine(line2->line) ||
        CatalogueNumberText(line1->line) != CatalogueNumberText(line2->line))
        return std::nullopt;
    return CatalogueNumberText(line2->line);
}

// Whether part, the beginning of an element line, could be the first characters of a line that
// begins with start: no line break or NUL in it, and start's first characters.
bool CouldBeginLine(std::string_view part, const std::string& start)
{
    const std::size_t compared = std::min(part.size(), start.size());
    return part.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos &&
           part.substr(0, compared) == std::string_view(start).substr(0, compared);
}

// Whether rest is the first part of a pair of the number, as an append cut short leaves it.
bool IsUnfinishedPair(std::string_view rest, const std::string& number)
{
    if (!IsAscii(rest))
        return false;
    const std::string_view line1 = rest.substr(0, 69);
    if (!CouldBeginLine(line1, "1 " + number) || (line1.size() == 69 && !IsSoundElementLine(line1)))
        return false;
    if (rest.size() <= 69)
        return true;
    const std::string_view lineBreak = rest.substr(69, 2);
    if (std::string_view("\r\n").substr(0, lineBreak.size()) != lineBreak)
        return false;
    const std::string_view line2 = rest.size() > 71 ? rest.substr(71) : std::string_view();
    // A whole line 2 would make the pair whole.
    return line2.size() < 69 && CouldBeginLine(line2, "2 " + number);
}

// Whether a piece of the file holds neither NUL nor a CR or LF that is not part of a CR LF;
// a line break may be cut at the piece's edges.
bool HasOnlyCrLfBreaks(std::string_view piece, bool cutAtStart, bool cutAtEnd)
{
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const char ch = piece[i];
        if (ch == '\0')
            return false;
        if (ch == '\r' && !(i + 1 < piece.size() ? piece[i + 1] == '\n' : cutAtEnd))
            return false;
        if (ch == '\n' && !(i > 0 ? piece[i - 1] == '\r' : cutAtStart))
            return false;
    }
    return true;
}

// The file's last two lines, when its ends show it in the program's own form.
std::optional<std::vector<std::string>> LastLinesOfAppendable(const platform::FileEnds& ends)
{
    const std::string_view head = ends.head;
    const std::string_view tail = ends.tail;
    const bool whole = ends.Whole();
    if (HasByteOrderMark(head) || !tail.ends_with("\r\n") ||
        !HasOnlyCrLfBreaks(head, false, !whole) || !HasOnlyCrLfBreaks(tail, !whole, false) ||
        !IsAscii(head.substr(0, TextStartLength)))
        return std::nullopt;
    const std::size_t lastEnd = tail.size() - 2;
    const std::size_t lastBreak = tail.rfind("\r\n", lastEnd - 1);
    if (lastBreak == std::string_view::npos || lastEnd == 0)
        return std::nullopt;
    const std::size_t beforeBreak =
        lastBreak == 0 ? std::string_view::npos : tail.rfind("\r\n", lastBreak - 1);
    if (beforeBreak == std::string_view::npos && !whole)
        return std::nullopt;
    const std::size_t beforeStart = beforeBreak == std::string_view::npos ? 0 : beforeBreak + 2;
    const std::string_view before = tail.substr(beforeStart, lastBreak - beforeStart);
    const std::string_view last = tail.substr(lastBreak + 2, lastEnd - lastBreak - 2);
    // Appended after a blank line, a pair would leave that line inside the history.
    if (!IsAscii(before) || !IsAscii(last) || last.find_first_not_of(" \t") == std::string::npos)
        return std::nullopt;
    return std::vector<std::string>{std::string(before), std::string(last)};
}

// The first characters of the whole text, every line followed by CR LF.
std::string JoinedStart(std::string_view text)
{
    std::string start;
    TextLines lines(text);
    for (std::string_view line; start.size() < TextStartLength && lines.Next(line);)
        start.append(line).append("\r\n");
    start.resize(std::min(start.size(), TextStartLength));
    return start;
}

// The last two lines of the text (fewer when it has fewer), read one after the other so that
// no line but these two is ever stored.
std::vector<std::string> LastTwoLines(std::string_view text)
{
    std::string_view last[2];
    std::size_t count = 0;
    TextLines lines(text);
    for (std::string_view line; lines.Next(line); ++count) {
        last[0] = last[1];
        last[1] = line;
    }
    if (count >= 2)
        return {std::string(last[0]), std::string(last[1])};
    if (count == 1)
        return {std::string(last[1])};
    return {};
}

// The lines of a decoded text, each followed by CR LF, then more. The room is counted first:
// where every line break is one character, the text doubles, and a string that grew as it went
// would take twice that again.
std::string WithCrLf(std::string_view text, std::string_view more = {})
{
    std::size_t size = more.size();
    TextLines counted(text);
    for (std::string_view line; counted.Next(line);)
        size += line.size() + 2;
    std::string out;
    out.reserve(size);
    TextLines lines(text);
    for (std::string_view line; lines.Next(line);)
        out.append(line).append("\r\n");
    out.append(more);
    return out;
}

// Whether the bytes of a file hold a NUL character, where reading it as lines stops. In UTF-16
// (after its byte-order mark) that is a pair of zero bytes at an even position.
bool HoldsNulCharacter(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            if (bytes[i] == '\0' && bytes[i + 1] == '\0')
                return true;
        return false;
    }
    return bytes.find('\0') != std::string_view::npos;
}

} // namespace

HistoricFile HistoricFileFrom(const std::string& path, const platform::FileEnds& ends)
{
    HistoricFile file;
    file.path = path;
    file.identity = ends.identity;
    if (auto lastLines = LastLinesOfAppendable(ends)) {
        file.lines = std::move(*lastLines);
        file.textStart = ends.head.substr(0, TextStartLength);
        file.appendable = true;
        return file;
    }
    // The file was no larger when its ends were read; one that grew since is refused at its
    // rewrite, as another program changed it.
    std::string bytes =
        ends.Whole() ? ends.tail : platform::ReadFileHead(path, LargestHistoricFile);
    file.holdsNul = HoldsNulCharacter(bytes);
    file.text = DecodeTextFile(std::move(bytes));
    // Empty or blank lines after the last pair (an editor's habit) are no part of the history:
    // the file is read as the pairs it holds, and a rewrite leaves them out.
    const std::size_t lastSeen = file.text.find_last_not_of(" \t\r\n");
    file.text.resize(lastSeen == std::string::npos
                         ? 0
                         : std::min(file.text.find_first_of("\r\n", lastSeen), file.text.size()));
    file.lines = LastTwoLines(file.text);
    file.textStart = JoinedStart(file.text);
    return file;
}

HistoricFile ReadHistoricFile(const std::string& path)
{
    return HistoricFileFrom(path, platform::ReadFileEnds(path, HistoricFileEndBytes));
}

std::size_t UnfinishedPairLength(const platform::FileEnds& ends)
{
    const std::string_view tail = ends.tail;
    const bool whole = ends.Whole();
    if (ends.head.starts_with("\xFF\xFE") || ends.head.starts_with("\xFE\xFF"))
        return 0;
    // Zero bytes at the end are where the system had made room for an append but not yet
    // written it.
    std::string_view text = tail;
    while (!text.empty() && text.back() == '\0')
        text.remove_suffix(1);
    const std::size_t zeros = tail.size() - text.size();
    if (zeros == 0 && WholePairAtEnd(tail, whole, false))
        return 0;
    for (std::size_t cut = zeros > 0 ? 0 : 1; cut < PairBytes && cut < text.size(); ++cut) {
        const std::string_view kept = text.substr(0, text.size() - cut);
        const auto number = WholePairAtEnd(kept, whole, true);
        if (number && IsUnfinishedPair(text.substr(kept.size()), *number))
            return cut + zeros;
    }
    return 0;
}

bool IsOwnFormWithout(const platform::FileEnds& ends, std::size_t cut)
{
    platform::FileEnds kept = ends;
    kept.identity.size -= cut;
    kept.tail.resize(kept.tail.size() - cut);
    if (kept.head.size() >= kept.identity.size) {
        kept.head.resize(static_cast<std::size_t>(kept.identity.size));
        kept.tail = kept.head;
    }
    return LastLinesOfAppendable(kept).has_value();
}

std::string OwnFormText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text.append(line).append("\r\n");
    return platform::Utf8ToAnsi(text);
}

std::string OwnFormOfBytes(std::string bytes)
{
    return platform::Utf8ToAnsi(WithCrLf(DecodeTextFile(std::move(bytes))));
}

std::string RewrittenWithPair(const HistoricFile& file, const std::string& line1,
                              const std::string& line2)
{
    return platform::Utf8ToAnsi(WithCrLf(file.text, line1 + "\r\n" + line2 + "\r\n"));
}

} // namespace orvane
