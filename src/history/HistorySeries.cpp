#include "history/HistorySeries.h"

#include "archive/HistoricArchive.h"
#include "elements/ElementSet.h"
#include "elements/TextFile.h"
#include "history/StepMarks.h"

namespace orvane {

std::optional<HistorySeries> ReadHistorySeries(const std::string& path)
{
    const HistoricFile file = ReadHistoricFile(path);
    const auto number = HistoricCatalogueNumber(file);
    if (!number || file.holdsNul || file.identity.size > LargestHistoricFile)
        return std::nullopt;
    HistorySeries series{*number, {}};
    const std::vector<std::string> lines = ReadTextLines(path);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line1 = lines[i];
        const std::string& line2 = lines[i + 1];
        if (!line1.starts_with("1 ") || !line2.starts_with("2 ") ||
            CatalogueNumberText(line1) != *number || CatalogueNumberText(line2) != *number)
            continue;
        if (auto set = OrbitSetFrom(line1, line2))
            series.sets.push_back(std::move(*set));
        ++i;
    }
    MarkSteps(series.sets);
    return series;
}

} // namespace orvane
