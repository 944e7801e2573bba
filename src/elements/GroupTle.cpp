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
    for (const OmmRecord& record : answer->records) {
        const bool sixDigit = record.catalogueNumber >= LowestSixDigitNumber;
        const auto set = sixDigit && !withAlpha5 ? std::nullopt : RenderTle(record);
        if (set)
            group.text.append(set->name + "\r\n" + set->line1 + "\r\n" + set->line2 + "\r\n");
        else if (sixDigit)
            ++group.sixDigitLeftOut;
        else
            ++group.unreadableRows;
    }
    return group;
}

} // namespace orvane
