#include "elements/GroupTle.h"

#include "elements/OmmCsvReader.h"
#include "elements/TleRendering.h"

#include <cstdint>

namespace orvane {

namespace {

constexpr std::int32_t LowestSixDigitNumber = 100000;

} // namespace

std::optional<GroupTle> GroupTleOfCsv(std::string_view csv, bool withAlpha5)
{
    const auto answer = ReadOmmCsv(csv);
    if (!answer)
        return std::nullopt;
    GroupTle group;
    group.unreadableRows = answer->unreadableRows;
    group.firstUnreadable = answer->firstUnreadable;
    for (const OmmRecord& record : answer->records) {
        const bool sixDigit = record.catalogueNumber >= LowestSixDigitNumber;
        const auto set = sixDigit && !withAlpha5 ? std::nullopt : RenderTle(record);
        if (set) {
            group.text.append(set->name + "\r\n" + set->line1 + "\r\n" + set->line2 + "\r\n");
            ++group.sets;
        } else if (sixDigit) {
            ++group.sixDigitLeftOut;
        } else if (group.unreadableRows++ == 0) {
            group.firstUnreadable = "NORAD_CAT_ID " + std::to_string(record.catalogueNumber) +
                                    ": a value does not fit the element lines";
        }
    }
    return group;
}

std::string UnreadableRowsText(const GroupTle& group)
{
    const std::size_t rows = group.sets + group.sixDigitLeftOut + group.unreadableRows;
    return std::to_string(group.unreadableRows) + " of " + std::to_string(rows) + " row" +
           (rows == 1 ? "" : "s") + " of the answer could not be read (" + group.firstUnreadable +
           ")";
}

std::optional<std::string> WorseThanKeeping(const GroupTle& group)
{
    const std::size_t readable = group.sets + group.sixDigitLeftOut;
    if (group.sets > 0 && group.unreadableRows <= readable)
        return std::nullopt;
    if (group.unreadableRows > 0)
        return UnreadableRowsText(group);
    if (group.sixDigitLeftOut > 0)
        return "all " + std::to_string(group.sixDigitLeftOut) +
               " satellites of the answer are numbered 100000 or more";
    return std::string("the answer holds no element set");
}

} // namespace orvane
