#pragma once

#include "elements/CatalogueIndex.h"
#include "utils/DateTime.h"
#include "utils/UserInterface.h"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// A favourite that is missing from the Active List or whose newest set there is old.
struct FavouriteNote {
    std::string number; // as the favourites list holds it
    std::string text;   // the line logged for it
};

// After how many days a satellite's newest element set counts as late: the StaleAfterDays
// setting's text, a whole number from 1 to 36500; nothing for any other text.
std::optional<int> StaleAfterDays(const std::string& text);

// The StaleAfterDays setting as stored; its default when no usable value is stored.
int StoredStaleAfterDays();

// Logs a line for each favourite (the list's lines, as FavouriteNumber reads them) that the
// Active List lacks, "Favourite 12345 is not in the Active List: re-entered or no longer
// tracked", and for each whose set there is more than staleAfterDays older than now, with its
// epoch. These are no failures: the run did its part, the service has nothing newer. Nothing is
// logged for an empty Active List, which the favourites step has reported already. Gives what was
// logged, for the favourites' view.
std::vector<FavouriteNote>
ReportMissingAndLateFavourites(const CatalogueIndex& activeList,
                               const std::vector<std::string>& favourites, TDateTime now,
                               int staleAfterDays, UserInterface& ui);

// Logs a line for each historic file in folder (which ends with a folder delimiter) whose newest
// set is more than staleAfterDays older than now, with its epoch.
void ReportLateHistoricFiles(const std::string& folder, TDateTime now, int staleAfterDays,
                             UserInterface& ui);

} // namespace orvane
