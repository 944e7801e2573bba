#include "FuzzTargets.h"

#include "elements/CatalogueIndex.h"
#include "utils/TextFile.h"

#include <algorithm>
#include <map>
#include <vector>

namespace orvane::fuzz {

namespace {

std::string Folded(std::string_view key)
{
    std::string folded(key);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](char ch) { return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch; });
    return folded;
}

} // namespace

std::string TleTextProblem(std::string_view bytes)
{
    // The quick count and the lines agree, and no line holds a line break.
    const std::vector<std::string> lines = SplitTextLines(bytes);
    if (CountTextLines(bytes) != lines.size())
        return "CountTextLines gives " + std::to_string(CountTextLines(bytes)) + " lines, " +
               "SplitTextLines " + std::to_string(lines.size());
    for (const std::string& line : lines)
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return "a line holds a line break or a NUL: " + line;

    // A list is taken whole or not at all, by its number of lines.
    CatalogueIndex index;
    const bool taken = index.AppendActiveList(std::string(bytes));
    if (taken != (lines.size() % 3 == 0))
        return std::string(taken ? "taken" : "refused") + " with " + std::to_string(lines.size()) +
               " lines";
    if (index.Count() > lines.size() / 3)
        return std::to_string(index.Count()) + " entries from " + std::to_string(lines.size()) +
               " lines";

    // The hash table finds, for every key, the first entry that has it.
    std::map<std::string, std::string> first;
    for (std::size_t i = 0; i < index.Count(); ++i) {
        const std::string entry = index.Entry(i);
        const std::size_t separator = entry.find('=');
        if (separator == std::string::npos)
            return "an entry of the list without a key: " + entry;
        first.try_emplace(Folded(entry.substr(0, separator)), entry.substr(separator + 1));
    }
    for (const auto& [key, value] : first)
        if (index.LookUp(key) != value)
            return "the key " + key + " finds another entry than its first";
    return {};
}

} // namespace orvane::fuzz
