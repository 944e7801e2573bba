/*
 * Turns the age of element sets into log lines, for favourites looked up in the Active List and
 * for the historic files of a folder. Both reports obtain an epoch and leave the judgement and its
 * wording to LateBy, so the same limit means the same in each. The limit comes in as a parameter;
 * StoredStaleAfterDays supplies it from the settings.
 */
#include "history/LateElements.h"

#include "elements/FavouriteNumbers.h"
#include "history/HistoryListing.h"
#include "history/OrbitSet.h"
#include "settings/RegistryVariables.h"
#include "settings/SettingsTable.h"
#include "utils/Paths.h"

#include <charconv>
#include <cmath>

namespace orvane {

namespace {

// " is 20 days old (epoch 2026-12-13 06:02 UTC)" when the epoch is late, else nothing.
std::optional<std::string> LateBy(TDateTime epoch, TDateTime now, int staleAfterDays)
{
    // The difference is in days with a fraction. With a limit of 20, an age of exactly 20 is not
    // late; 20.5 is, and is shown as 20 days. An epoch after now gives a negative age and is never
    // late.
    if (now - epoch <= staleAfterDays)
        return std::nullopt;
    const int days = static_cast<int>(std::floor(now - epoch));
    // Cuts the seconds off without rounding; index 10 is the T between date and time.
    std::string minute = IsoUtc(epoch).substr(0, 16); // 2026-12-13T06:02
    minute[10] = ' ';
    return " is " + std::to_string(days) + " days old (epoch " + minute + " UTC)";
}

} // namespace

std::optional<int> StaleAfterDays(const std::string& text)
{
    int days = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    // from_chars stops without an error at the first character that is no digit, so only the
    // comparison of end refuses "20 days". It takes no leading blank or plus sign either.
    if (error != std::errc() || end != text.data() + text.size() || days < 1 || days > 36500)
        return std::nullopt;
    return days;
}

int StoredStaleAfterDays()
{
    const SettingDefinition& setting = Definition(Setting::StaleAfterDays);
    const auto stored = LoadStoredSetting(setting);
    if (const auto days = stored ? StaleAfterDays(*stored) : std::nullopt)
        return *days;
    // Dereferenced unchecked: the setting's default must itself be a whole number from 1 to 36500.
    return *StaleAfterDays(std::string(setting.defaultValue));
}

std::vector<FavouriteNote>
ReportMissingAndLateFavourites(const CatalogueIndex& activeList,
                               const std::vector<std::string>& favourites, TDateTime now,
                               int staleAfterDays, UserInterface& ui)
{
    std::vector<FavouriteNote> notes;
    // Without this, an empty list would have each favourite reported as missing.
    if (activeList.Count() == 0)
        return notes;
    for (const std::string& line : NormaliseFavouriteNumbers(favourites)) {
        // Relies on NormaliseFavouriteNumbers giving only lines that FavouriteNumber can read.
        const int number = *FavouriteNumber(line);
        const auto set = activeList.Find(number);
        // A set whose epoch does not read yields no note: it is neither missing nor known to be
        // late.
        const auto epoch = set ? ElementEpoch(set->line1) : std::nullopt;
        const auto late = epoch ? LateBy(*epoch, now, staleAfterDays) : std::nullopt;
        if (!set)
            notes.push_back(
                {line, "Favourite " + line +
                           " is not in the Active List: re-entered or no longer tracked"});
        else if (late)
            notes.push_back({line, "Favourite " + line + ": the newest element set" + *late});
        else
            continue;
        ui.AddToLog(notes.back().text);
    }
    return notes;
}

void ReportLateHistoricFiles(const std::string& folder, TDateTime now, int staleAfterDays,
                             UserInterface& ui)
{
    for (const HistoryFileSummary& file : ListHistoricFiles(folder)) {
        const auto late =
            file.lastEpoch ? LateBy(*file.lastEpoch, now, staleAfterDays) : std::nullopt;
        if (late)
            ui.AddToLog(AsciiLowerCase(ExtractFileName(file.path)) + ": the newest element set" +
                        *late);
    }
}

} // namespace orvane
