/*
 * Finds the marker in the README's text, then collects lines from the next one on until one lacks
 * the four-space indentation.
 */
#include "ReadmeBlock.h"

#include "support/TempDir.h"

namespace orvane::test {

std::vector<std::string> ReadmeBlock(const std::string& marker)
{
    const std::string readme = ReadBytes(ORVANE_README);
    const std::size_t found = readme.find(marker);
    std::vector<std::string> lines;
    if (found == std::string::npos)
        return lines;
    std::size_t at = readme.find('\n', found);
    while (at != std::string::npos && readme.compare(at + 1, 4, "    ") == 0) {
        const std::size_t end = readme.find('\n', at + 1);
        // Skips five characters: the newline and four spaces.
        lines.push_back(readme.substr(at + 5, end - at - 5));
        at = end;
    }
    return lines;
}

} // namespace orvane::test
