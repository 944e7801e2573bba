#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Reading text files: the bytes are decoded by their byte-order mark (UTF-16 LE/BE or UTF-8),
// otherwise from the ANSI code page, into UTF-8; a NUL ends the text. Lines end at CR, LF or
// CR LF, and a line break at the very end adds no empty line.

// The decoded text, cut at its first NUL. Takes the bytes over: plain ASCII, and UTF-8 after its
// mark, become the text without a copy.
std::string DecodeTextFile(std::string bytes);

// The lines of a decoded text, one after the other, as views into it.
class TextLines {
public:
    explicit TextLines(std::string_view text) : text_(text) {}

    // The next line without its line break; false after the last one.
    bool Next(std::string_view& line);

private:
    std::size_t FindLineBreak();

    static constexpr std::size_t NotSearched = SIZE_MAX;

    std::string_view text_;
    std::size_t next_ = 0;             // where the next line begins
    std::size_t nextLf_ = NotSearched; // the first LF at or after next_, or the text's size
    // Element-set files repeat their line lengths with every set (a name padded to 24 characters,
    // two element lines of 69), so the length of the line three lines back is tried first.
    std::size_t recentLengths_[3] = {};
    std::size_t lineNumber_ = 0;
};

// The number of lines of a file's bytes, without decoding them where the line breaks are the
// same bytes anyway (everything but UTF-16).
std::size_t CountTextLines(std::string_view bytes);

// The lines of a file's bytes, in UTF-8.
std::vector<std::string> SplitTextLines(std::string_view bytes);

// Reads a whole file as lines; throws IoError when it cannot be read.
std::vector<std::string> ReadTextLines(const std::string& path);

// Writes the lines, each followed by CR LF, in the ANSI code page without byte-order mark,
// replacing the file atomically; throws IoError on failure (the old file then stays).
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

} // namespace orvane
