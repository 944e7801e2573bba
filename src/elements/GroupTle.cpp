#include "elements/GroupTle.h"

#include "elements/OmmCsvReader.h"
#include "elements/TleRendering.h"

#include <cstdint>

namespace orvane {

namespace {

constexpr std::int32_t LowestSixDigitNumber = 100000;
// A set written: a name line of 24 characters and two element lines of 69, each with CR LF.
constexpr std::size_t SetBytes = 24 + 69 + 69 + 3 * 2;
// No row that reads is shorter: seventeen fields, a whole epoch among them, and their commas.
constexpr std::size_t ShortestRow = 40;

} // namespace

std::optional<GroupTle> GroupTleOfCsv(std::string_view csv, bool withAlpha5)
{
    // Each record is written as it is read: all of them at once would take many times the
    // answer's size.
    GroupTle group;
    // Room for as many sets as the answer could hold, taken at once: a text that grew as it went
    // would at its last growth take half as much again as it holds. Room never written to takes
    // no memory.
    group.text.reserve(SetBytes * (csv.size() / ShortestRow + 1));
    std::size_t unfitting = 0;
    std::string firstUnfitting;
    const auto unreadable = ReadOmmCsvRecords(csv, [&](OmmRecord&& record) {
        const bool sixDigit = record.catalogueNumber >= LowestSixDigitNumber;
        const auto set = sixDigit && !withAlpha5 ? std::nullopt : RenderTle(record);
        if (set) {
            group.text.append(set->name).append("\r\n").append(set->line1).append("\r\n");
            group.text.append(set->line2).append("\r\n");
            ++group.sets;
        } else if (sixDigit) {
            ++group.sixDigitLeftOut;
        } else if (unfitting++ == 0) {
            firstUnfitting = "NORAD_CAT_ID " + std::to_string(record.catalogueNumber) +
                             ": a value does not fit the element lines";
        }
    });
    if (!unreadable)
        return std::nullopt;
    // The rows that could not be read come first, as they did when every row was read before
    // any was written.
    group.unreadableRows = unreadable->unreadableRows + unfitting;
    group.firstUnreadable =
        unreadable->unreadableRows > 0 ? unreadable->firstUnreadable : firstUnfitting;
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
