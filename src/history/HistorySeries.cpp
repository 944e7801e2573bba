#include "history/HistorySeries.h"

#include "archive/HistoricArchive.h"
#include "elements/ElementSet.h"
#include "utils/TextFile.h"
#include "history/StepMarks.h"
#include "platform/Files.h"

#include <string_view>

namespace orvane {

std::optional<HistorySeries> ReadHistorySeries(const std::string& path)
{
    const HistoricFile file = ReadHistoricFile(path);
    const auto number = HistoricCatalogueNumber(file);
    if (!number || file.holdsNul || file.identity.size > LargestHistoricFile)
        return std::nullopt;
    HistorySeries series{*number, {}};
    // One decoded copy of the file, its lines looked at in place: a file of little but line
    // breaks must not become a string per line. Read to the size judged above at most, however
    // much another program appends meanwhile.
    const std::string text = DecodeTextFile(platform::ReadFileHead(path, LargestHistoricFile));
    TextLines lines(text);
    std::string_view previous;
    for (std::string_view line; lines.Next(line);) {
        if (previous.starts_with("1 ") && line.starts_with("2 ") &&
            CatalogueNumberText(previous) == *number && CatalogueNumberText(line) == *number) {
            if (auto set = OrbitSetFrom(previous, line))
                series.sets.push_back(std::move(*set));
            line = {};
        }
        previous = line;
    }
    MarkSteps(series.sets);
    return series;
}

} // namespace orvane
