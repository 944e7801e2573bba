#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Decodes text (UTF-16 LE/BE or UTF-8 after a byte-order mark, otherwise the ANSI code page) into
// UTF-8 lines split at CR, LF and CR LF. A line break at the very end adds no empty line; a NUL
// ends the text.
std::vector<std::string> SplitTextLines(std::string_view bytes);

// Reads a whole file as lines; throws IoError when it cannot be read.
std::vector<std::string> ReadTextLines(const std::string& path);

// Writes the lines, each followed by CR LF, in the ANSI code page without byte-order mark,
// replacing the file atomically; throws IoError on failure (the old file then stays).
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

} // namespace orvane
