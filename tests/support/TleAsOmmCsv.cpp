#include "support/TleAsOmmCsv.h"

#include "elements/Alpha5.h"
#include "utils/TextFile.h"

#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace orvane::test {

namespace {

std::string_view Columns(std::string_view line, std::size_t first, std::size_t last)
{
    return line.substr(first - 1, last - first + 1);
}

std::string Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// " 80719-4" as ".80719E-4"; a zero mantissa as "0".
std::string ExponentText(std::string_view field)
{
    const std::string mantissa(Columns(field, 2, 6));
    if (mantissa == "00000")
        return "0";
    std::string text = field[0] == '-' ? "-." : ".";
    return text + mantissa + "E" + field[6] + field[7];
}

// " .00000353" as ".00000353".
std::string FractionText(std::string_view field)
{
    return field[0] == '-' ? std::string(field) : std::string(field.substr(1));
}

// "99068A  " as "1999-068A".
std::string ObjectId(std::string_view designator)
{
    const std::string trimmed = Trimmed(designator);
    if (trimmed.empty())
        return {};
    const int year = std::stoi(trimmed.substr(0, 2));
    return std::to_string(year < 57 ? 2000 + year : 1900 + year) + "-" + trimmed.substr(2, 3) +
           trimmed.substr(5);
}

// "26318.26383354" as "2026-11-14T06:19:55.217856": a unit of the eighth decimal of a day is 864
// microseconds, so the epoch comes out exact.
std::string EpochText(std::string_view epoch)
{
    const int twoDigitYear = std::stoi(std::string(epoch.substr(0, 2)));
    const int year = twoDigitYear < 57 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
    int day = std::stoi(std::string(epoch.substr(2, 3)));
    long long microseconds = std::stoll(std::string(epoch.substr(6, 8))) * 864;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int monthDays[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    while (day > monthDays[month])
        day -= monthDays[month++];
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02lld:%02lld:%02lld.%06lld", year, month + 1,
                  day, microseconds / 3'600'000'000, microseconds / 60'000'000 % 60,
                  microseconds / 1'000'000 % 60, microseconds % 1'000'000);
    return text;
}

std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char ch : text)
        quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return quoted + "\"";
}

} // namespace

std::vector<ElementSet> ElementSetsOfTleText(const std::string& bytes, bool withNames)
{
    const std::vector<std::string> lines = SplitTextLines(bytes);
    const std::size_t linesPerSet = withNames ? 3 : 2;
    std::vector<ElementSet> sets;
    for (std::size_t i = 0; i + linesPerSet <= lines.size(); i += linesPerSet) {
        ElementSet set;
        if (withNames)
            set.name = lines[i];
        set.line1 = lines[i + linesPerSet - 2];
        set.line2 = lines[i + linesPerSet - 1];
        sets.push_back(set);
    }
    return sets;
}

std::string OmmCsvOfElementSets(const std::vector<ElementSet>& sets)
{
    std::string csv =
        "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
        "ARG_OF_PERICENTER,MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,"
        "ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT\r\n";
    for (const ElementSet& set : sets) {
        const std::string_view line1 = set.line1, line2 = set.line2;
        if (line1.size() < 69 || line2.size() < 69)
            throw std::invalid_argument("Not an element set: " + set.line1);
        const auto number = ParseAlpha5(Columns(line2, 3, 7));
        if (!number)
            throw std::invalid_argument("No catalogue number: " + set.line2);
        const std::string fields[] = {
            CsvField(Trimmed(set.name)),
            ObjectId(Columns(line1, 10, 17)),
            EpochText(Columns(line1, 19, 32)),
            Trimmed(Columns(line2, 53, 63)),
            std::string(".").append(Columns(line2, 27, 33)),
            Trimmed(Columns(line2, 9, 16)),
            Trimmed(Columns(line2, 18, 25)),
            Trimmed(Columns(line2, 35, 42)),
            Trimmed(Columns(line2, 44, 51)),
            std::string(Columns(line1, 63, 63)),
            std::string(Columns(line1, 8, 8)),
            std::to_string(*number),
            Trimmed(Columns(line1, 65, 68)),
            Trimmed(Columns(line2, 64, 68)),
            ExponentText(Columns(line1, 54, 61)),
            FractionText(Columns(line1, 34, 43)),
            ExponentText(Columns(line1, 45, 52)),
        };
        for (const std::string& field : fields)
            csv += (&field == fields ? "" : ",") + field;
        csv += "\r\n";
    }
    return csv;
}

} // namespace orvane::test
