#pragma once

#include "platform/Files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

// Larger "*.txt" files are no historic files and are not read: three sets a day for a century
// come to 16 MB.
constexpr std::uint64_t LargestHistoricFile = 64ull * 1024 * 1024;

// How much of each end of a file is read to judge it: many times the last pair and what a torn
// append can leave after it.
constexpr std::size_t HistoricFileEndBytes = 4096;

// A historic file as the step read it.
struct HistoricFile {
    std::string path;
    // Its last two lines (fewer when it has fewer).
    std::vector<std::string> lines;
    // Its whole text where it has to be rewritten whole, decoded by the text-file rules; empty
    // where it is appendable. Kept as one text, never as a string per line: a file of nothing but
    // line breaks would take many times its size.
    std::string text;
    // The first characters of its whole text, every line followed by CR LF.
    std::string textStart;
    // In the form the program writes (no byte-order mark, ASCII, CR LF after every line, the last
    // one too, no NUL), judged by its ends: a pair added at its end gives the very bytes that a
    // rewrite would give.
    bool appendable = false;
    // Holds a NUL character, where reading it as lines stops (looked for in files read whole).
    bool holdsNul = false;
    // The file as it was read; the size is where an append must begin.
    platform::FileIdentity identity;
};

// What the step needs of a file whose ends have been read: the last two lines from its tail
// where it is appendable, else its text up to its last line that is not empty or blank, read
// whole (at most LargestHistoricFile bytes of it). Throws IoError.
HistoricFile HistoricFileFrom(const std::string& path, const platform::FileEnds& ends);

// The same for the file at path as it is now.
HistoricFile ReadHistoricFile(const std::string& path);

// The length of what an append cut short (killed, power lost) left after the file's last whole
// pair: the first part of a pair of the same satellite whose lines have the length and check
// digit of element lines, possibly followed by zero bytes the system had not yet filled. 0 when the
// file ends otherwise, with a whole pair in particular.
std::size_t UnfinishedPairLength(const platform::FileEnds& ends);

// Whether the file without its last cut bytes is in the program's own form, the only form it
// appends to; then those bytes are what an append of the program left, and are cut off where
// they lie. A file of any other form is rewritten whole instead.
bool IsOwnFormWithout(const platform::FileEnds& ends, std::size_t cut);

// Lines as the program writes a text file: each followed by CR LF, in the ANSI code page.
std::string OwnFormText(const std::vector<std::string>& lines);

// The lines of a file's bytes, read by the text-file rules, as the program writes them.
std::string OwnFormOfBytes(std::string bytes);

// The text of a file that is rewritten whole (its text read) as the program writes it, with the
// pair added at its end.
std::string RewrittenWithPair(const HistoricFile& file, const std::string& line1,
                              const std::string& line2);

} // namespace orvane
