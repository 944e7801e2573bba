#include "cli/HistoryCommand.h"

#include "history/HistorySeries.h"
#include "platform/IoError.h"

#include <charconv>

namespace orvane {

namespace {

// A number with its decimals, with "." whatever the user's locale.
std::string Fixed(double value, int decimals)
{
    char text[400]; // room for every double: 309 digits before the point
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

} // namespace

int PrintHistory(const std::string& path, std::ostream& out, std::ostream& err)
{
    std::optional<HistorySeries> series;
    try {
        series = ReadHistorySeries(path);
    } catch (const IoError& error) {
        err << "Orvane: cannot read " << path << ": " << error.Reason() << '\n';
        return 2;
    }
    if (!series) {
        err << "Orvane: " << path << " is no historic file\n";
        return 2;
    }
    out << "epoch,catalogue_number,mean_motion_rev_per_day,eccentricity,inclination_deg,"
           "perigee_km,apogee_km,period_min,step\n";
    for (const OrbitSet& set : series->sets)
        out << IsoUtc(set.epoch) << ',' << set.catalogueNumber << ',' << Fixed(set.meanMotion, 8)
            << ',' << Fixed(set.eccentricity, 7) << ',' << Fixed(set.inclination, 4) << ','
            << Fixed(set.perigeeKm, 3) << ',' << Fixed(set.apogeeKm, 3) << ','
            << Fixed(set.periodMinutes, 4) << ',' << (set.step ? 1 : 0) << '\n';
    if (!out.flush()) {
        err << "Orvane: the CSV of " << path << " could not be written whole\n";
        return 1;
    }
    return 0;
}

} // namespace orvane
