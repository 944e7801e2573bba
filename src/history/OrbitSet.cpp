#include "history/OrbitSet.h"

#include "elements/ElementSet.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace orvane {

namespace {

// The field at [begin, begin + length) of a line, blanks around it dropped, as a number written
// with digits, a point and a sign only, as element lines write them; a field cut short by the
// line's end, or any other text (an exponent, "inf", "nan"), gives nothing.
std::optional<double> NumberField(std::string_view line, std::size_t begin, std::size_t length)
{
    if (line.size() < begin + length)
        return std::nullopt;
    std::string_view field = line.substr(begin, length);
    while (!field.empty() && field.front() == ' ')
        field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ')
        field.remove_suffix(1);
    if (field.starts_with('+'))
        field.remove_prefix(1);
    if (field.find_first_not_of("0123456789.-") != std::string_view::npos)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

// A field of digits only with the decimal point before it implied, as the eccentricity is written.
std::optional<double> DigitsAfterPoint(std::string_view line, std::size_t begin, std::size_t length)
{
    if (line.size() < begin + length)
        return std::nullopt;
    const std::string_view digits = line.substr(begin, length);
    if (digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return NumberField("0." + std::string(digits), 0, length + 2);
}

} // namespace

std::optional<TDateTime> ElementEpoch(std::string_view line1)
{
    const auto year = NumberField(line1, 18, 2);
    const auto day = NumberField(line1, 20, 12);
    if (!year || !day || *year != std::floor(*year) || *year < 0 || *day < 1 || *day >= 367)
        return std::nullopt;
    const int fullYear = static_cast<int>(*year) + (*year >= 57 ? 1900 : 2000);
    return EncodeDateTime({fullYear, 1, 1, 0, 0, 0, 0}) + *day - 1;
}

std::optional<OrbitSet> OrbitSetFrom(std::string_view line1, std::string_view line2)
{
    const auto epoch = ElementEpoch(line1);
    const auto inclination = NumberField(line2, 8, 8);
    const auto eccentricity = DigitsAfterPoint(line2, 26, 7);
    const auto meanMotion = NumberField(line2, 52, 11);
    if (!epoch || !inclination || !eccentricity || !meanMotion || *meanMotion <= 0)
        return std::nullopt;
    OrbitSet set;
    set.epoch = *epoch;
    set.catalogueNumber = CatalogueNumberText(line1);
    set.meanMotion = *meanMotion;
    set.eccentricity = *eccentricity;
    set.inclination = *inclination;
    // Kepler's third law: a^3 = mu / n^2, with n in radians a second.
    const double radiansPerSecond = *meanMotion * 2 * std::numbers::pi / 86400.0;
    set.semiMajorAxisKm = std::cbrt(EarthMuKm3PerS2 / (radiansPerSecond * radiansPerSecond));
    set.perigeeKm = set.semiMajorAxisKm * (1 - *eccentricity) - EarthRadiusKm;
    set.apogeeKm = set.semiMajorAxisKm * (1 + *eccentricity) - EarthRadiusKm;
    set.periodMinutes = 1440.0 / *meanMotion;
    return set;
}

std::string IsoUtc(TDateTime instant)
{
    const platform::CalendarTime t = DecodeDateTime(instant);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return text;
}

} // namespace orvane
