#include "elements/Favourites.h"

#include "elements/ElementSet.h"
#include "elements/IntegerText.h"
#include "elements/TextFile.h"
#include "platform/IoError.h"

#include <set>

namespace orvane {

std::vector<std::string> NormaliseFavourites(const std::vector<std::string>& lines)
{
    // Five-digit texts sort in numeric order.
    std::set<std::string> numbers;
    for (const std::string& line : lines) {
        const auto number = ParseInteger(TrimControl(line));
        if (number && *number >= LowestCatalogueNumber && *number <= HighestCatalogueNumber)
            numbers.insert(FormatCatalogueNumber(*number));
    }
    return {numbers.begin(), numbers.end()};
}

bool SaveFavourites(RunContext& ctx, const std::vector<std::string>& lines,
                    const std::string& fileName)
{
    ctx.ui.AddToLog("Get your favourites");
    // Without an Active List nothing could be found: the sets of the last good run are kept
    // rather than replaced by an empty file.
    if (ctx.activeList.Count() == 0) {
        ctx.ui.LogFailure("Favourites not saved: the Active List is empty");
        return false;
    }
    std::vector<std::string> output;
    for (const std::string& line : lines) {
        const std::vector<std::string> fields =
            CatalogueIndex::Split(ctx.activeList.LookUp(line));
        if (fields.size() == 3 && fields[1].starts_with('1') && fields[2].starts_with('2'))
            output.insert(output.end(), fields.begin(), fields.end());
    }

    // The file is rewritten even when some numbers were not found, so that it never holds
    // element sets older than this run's Active List.
    try {
        WriteTextLines(fileName, output);
    } catch (const IoError& error) {
        ctx.ui.LogFailure("Cannot write " + fileName + ": " + error.Reason());
        return false;
    }
    ctx.ui.AddToLog("Favourites saved");
    return true;
}

} // namespace orvane
