#include "service/Favourites.h"

#include "elements/ElementSet.h"
#include "elements/FavouriteNumbers.h"
#include "utils/TextFile.h"
#include "platform/IoError.h"

namespace orvane {

FavouritesSaved SaveFavourites(RunContext& ctx, const std::vector<std::string>& lines,
                               const std::string& fileName)
{
    FavouritesSaved saved;
    ctx.ui.AddToLog("Get your favourites");
    // Without an Active List nothing could be found: the sets of the last good run are kept
    // rather than replaced by an empty file.
    if (ctx.activeList.Count() == 0) {
        ctx.ui.LogFailure("Favourites not saved: the Active List is empty");
        return saved;
    }
    std::vector<std::string> output;
    for (const std::string& line : lines) {
        const auto number = FavouriteNumber(line);
        if (!number)
            continue;
        ++saved.asked;
        const auto set = ctx.activeList.Find(*number);
        if (set && set->line1.starts_with('1') && set->line2.starts_with('2')) {
            output.insert(output.end(), {set->name, set->line1, set->line2});
            ++saved.found;
        } else if (const std::string why = ctx.activeList.WhyNoElementSet(*number); !why.empty())
            // Left out silently, the satellite would seem to have left the Active List.
            ctx.ui.LogFailure("Favourite " + FormatCatalogueNumber(*number) +
                              ": its element set cannot be written (" + why + ")");
    }

    // The file is rewritten even when some numbers were not found, so that it never holds
    // element sets older than this run's Active List.
    try {
        WriteTextLines(fileName, output);
    } catch (const IoError& error) {
        ctx.ui.LogFailure("Cannot write " + fileName + ": " + error.Reason());
        return saved;
    }
    ctx.ui.AddToLog("Favourites saved");
    saved.written = true;
    return saved;
}

} // namespace orvane
