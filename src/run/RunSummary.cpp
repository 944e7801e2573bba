/*
 * Turns a run's counts into its closing line. Three helpers word the groups, the favourites and
 * the historic files from the counts alone, and RunSummaryText joins their phrases with commas.
 */
#include "run/RunSummary.h"

namespace orvane {

namespace {

std::string Count(std::size_t count, const std::string& singular, const std::string& plural)
{
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string GroupsText(const RunCounts& counts)
{
    if (counts.groups == 0)
        return "no groups";
    std::string text = Count(counts.groups, "group", "groups") + " (" +
                       std::to_string(counts.fetched) + " fetched, " +
                       std::to_string(counts.current) + " current, " +
                       std::to_string(counts.failed) + " failed";
    // With 6 groups, 2 fetched, 1 current and 1 failed, 4 were dealt with and "2 not done" is
    // added; the comparison also keeps the unsigned subtraction from wrapping.
    const std::size_t dealtWith = counts.fetched + counts.current + counts.failed;
    if (dealtWith < counts.groups)
        text += ", " + std::to_string(counts.groups - dealtWith) + " not done";
    return text + ")";
}

std::string FavouritesText(const RunCounts& counts)
{
    // Tested first, because an empty list also leaves the optional without a value and would read
    // as not done.
    if (!counts.favouritesAsked)
        return "no favourites";
    if (!counts.favourites)
        return "favourites not done";
    // The step has reported by here; this tests its result, not the optional.
    if (!*counts.favourites)
        return "favourites not saved";
    return "favourites " + std::to_string(counts.favourites->found) + " of " +
           std::to_string(counts.favourites->asked);
}

std::string HistoricText(const RunCounts& counts)
{
    if (!counts.historic)
        return "historic files not done";
    const HistoricCounts& historic = *counts.historic;
    if (historic.files == 0)
        return "no historic files";
    return "historic files " + std::to_string(historic.files) + " (" +
           std::to_string(historic.updated) + " updated, " + std::to_string(historic.upToDate) +
           " up to date, " + std::to_string(historic.Skipped()) + " skipped)";
}

} // namespace

std::string RunSummaryText(const RunCounts& counts)
{
    return "Run done: " + GroupsText(counts) + ", " + FavouritesText(counts) + ", " +
           HistoricText(counts);
}

} // namespace orvane
