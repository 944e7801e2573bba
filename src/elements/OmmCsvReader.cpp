#include "elements/OmmCsvReader.h"

#include "elements/CsvRows.h"

#include <algorithm>
#include <array>
#include <string>

namespace orvane {

namespace {

enum Column {
    ObjectName,
    ObjectId,
    Epoch,
    MeanMotion,
    Eccentricity,
    Inclination,
    AscendingNode,
    ArgumentOfPericentre,
    MeanAnomaly,
    EphemerisType,
    ClassificationType,
    NoradCatId,
    ElementSetNo,
    RevAtEpoch,
    Bstar,
    MeanMotionDot,
    MeanMotionDdot,
    ColumnCount
};

constexpr std::array<std::string_view, ColumnCount> ColumnNames = {
    "OBJECT_NAME",     "OBJECT_ID",           "EPOCH",
    "MEAN_MOTION",     "ECCENTRICITY",        "INCLINATION",
    "RA_OF_ASC_NODE",  "ARG_OF_PERICENTER",   "MEAN_ANOMALY",
    "EPHEMERIS_TYPE",  "CLASSIFICATION_TYPE", "NORAD_CAT_ID",
    "ELEMENT_SET_NO",  "REV_AT_EPOCH",        "BSTAR",
    "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT",
};

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// Up to maxDigits decimal digits and nothing else.
std::optional<std::int64_t> Unsigned(std::string_view text, std::size_t maxDigits)
{
    if (text.empty() || text.size() > maxDigits || !std::all_of(text.begin(), text.end(), IsDigit))
        return std::nullopt;
    std::int64_t value = 0;
    for (char ch : text)
        value = value * 10 + (ch - '0');
    return value;
}

// The field as a reason quotes it: short, on one line.
std::string Quoted(std::string_view field)
{
    constexpr std::size_t longest = 40;
    std::string quoted = "\"";
    for (const char ch : field.substr(0, longest))
        quoted += static_cast<unsigned char>(ch) < 32 ? '?' : ch;
    return quoted + (field.size() > longest ? "...\"" : "\"");
}

// The record of one row, each field at the position the header gave its column; none when a
// field cannot be read, and then why names the column and its field.
std::optional<OmmRecord> RecordOf(const std::vector<std::string>& fields,
                                  const std::array<std::size_t, ColumnCount>& at, std::string& why)
{
    auto field = [&](Column column) -> std::string_view { return fields[at[column]]; };
    auto unreadable = [&](Column column) {
        why = std::string(ColumnNames[column]) + " " + Quoted(field(column)) + " cannot be read";
        return std::nullopt;
    };

    OmmRecord record;
    record.objectName = field(ObjectName);
    record.objectId = field(ObjectId);

    const auto epoch = ParseOmmEpoch(field(Epoch));
    if (!epoch)
        return unreadable(Epoch);
    const auto catalogueNumber = ParseNoradCatId(field(NoradCatId));
    if (!catalogueNumber)
        return unreadable(NoradCatId);
    const auto setNumber = Unsigned(field(ElementSetNo), 18);
    if (!setNumber)
        return unreadable(ElementSetNo);
    const auto revolution = Unsigned(field(RevAtEpoch), 18);
    if (!revolution)
        return unreadable(RevAtEpoch);
    const auto ephemerisType = Unsigned(field(EphemerisType), 1);
    if (!ephemerisType)
        return unreadable(EphemerisType);
    const std::string_view classification = field(ClassificationType);
    if (classification.size() != 1 || classification[0] < 'A' || classification[0] > 'Z')
        return unreadable(ClassificationType);
    record.epoch = *epoch;
    record.catalogueNumber = *catalogueNumber;
    record.elementSetNumber = *setNumber;
    record.revolutionNumber = *revolution;
    record.ephemerisType = static_cast<int>(*ephemerisType);
    record.classification = classification[0];

    const std::pair<Column, DecimalText OmmRecord::*> decimals[] = {
        {MeanMotion, &OmmRecord::meanMotion},
        {Eccentricity, &OmmRecord::eccentricity},
        {Inclination, &OmmRecord::inclination},
        {AscendingNode, &OmmRecord::ascendingNode},
        {ArgumentOfPericentre, &OmmRecord::argumentOfPericentre},
        {MeanAnomaly, &OmmRecord::meanAnomaly},
        {Bstar, &OmmRecord::bstar},
        {MeanMotionDot, &OmmRecord::meanMotionDot},
        {MeanMotionDdot, &OmmRecord::meanMotionDdot},
    };
    for (const auto& [column, member] : decimals) {
        auto value = ParseDecimal(field(column));
        if (!value)
            return unreadable(column);
        record.*member = std::move(*value);
    }
    return record;
}

} // namespace

std::string_view WithoutUtf8Mark(std::string_view bytes)
{
    constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";
    if (bytes.starts_with(utf8Mark))
        bytes.remove_prefix(utf8Mark.size());
    return bytes;
}

std::optional<std::int32_t> ParseNoradCatId(std::string_view field)
{
    const auto number = Unsigned(field, 9);
    if (!number)
        return std::nullopt;
    return static_cast<std::int32_t>(*number);
}

bool StartsWithOmmCsvHeader(std::string_view bytes)
{
    CsvRows rows(WithoutUtf8Mark(bytes), MostOmmCsvColumns);
    std::vector<std::string> header;
    bool wellFormed = false;
    return rows.Next(header, wellFormed) && wellFormed && rows.FieldCount() <= MostOmmCsvColumns &&
           std::find(header.begin(), header.end(), "NORAD_CAT_ID") != header.end();
}

std::optional<OmmCsvAnswer> ReadOmmCsv(std::string_view bytes)
{
    OmmCsvAnswer answer;
    const auto unreadable = ReadOmmCsvRecords(
        bytes, [&](OmmRecord&& record) { answer.records.push_back(std::move(record)); });
    if (!unreadable)
        return std::nullopt;
    static_cast<OmmCsvUnreadable&>(answer) = *unreadable;
    return answer;
}

std::optional<OmmCsvUnreadable> ReadOmmCsvRecords(std::string_view bytes,
                                                  const std::function<void(OmmRecord&&)>& take)
{
    // No row keeps more fields than a header may have, however many commas it holds.
    CsvRows rows(WithoutUtf8Mark(bytes), MostOmmCsvColumns);
    std::vector<std::string> fields;
    bool wellFormed = false;
    if (!rows.Next(fields, wellFormed) || !wellFormed || rows.FieldCount() > MostOmmCsvColumns)
        return std::nullopt;
    const std::size_t headerFields = fields.size();
    std::array<std::size_t, ColumnCount> at;
    for (std::size_t column = 0; column < ColumnCount; ++column) {
        const auto found = std::find(fields.begin(), fields.end(), ColumnNames[column]);
        if (found == fields.end())
            return std::nullopt;
        at[column] = static_cast<std::size_t>(found - fields.begin());
    }

    OmmCsvUnreadable answer;
    std::size_t row = 1; // the header's
    std::string why;
    while (rows.Next(fields, wellFormed)) {
        ++row;
        if (wellFormed && rows.FieldCount() == 1 && fields[0].empty())
            continue;
        std::optional<OmmRecord> record;
        if (!wellFormed)
            why = "it is not well-formed CSV";
        else if (rows.FieldCount() != headerFields)
            why = "it has " + std::to_string(rows.FieldCount()) + " fields, the header " +
                  std::to_string(headerFields);
        else
            record = RecordOf(fields, at, why);
        if (record) {
            take(std::move(*record));
        } else {
            if (answer.unreadableRows++ == 0)
                answer.firstUnreadable = "row " + std::to_string(row) + ": " + why;
        }
    }
    return answer;
}

} // namespace orvane
