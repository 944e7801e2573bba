#include "FuzzTargets.h"

#include "elements/Alpha5.h"
#include "elements/ElementLineCheck.h"
#include "elements/OmmCsvReader.h"
#include "elements/OmmRowIndex.h"
#include "elements/TleRendering.h"

#include <algorithm>

namespace orvane::fuzz {

namespace {

bool IsPlainAscii(const std::string& line)
{
    return std::all_of(line.begin(), line.end(), [](char ch) { return ch >= 32 && ch < 127; });
}

std::string LinesProblem(const OmmRecord& record, const ElementSet& set)
{
    if (set.name.size() != 24 || set.name.find_first_of("\r\n") != std::string::npos)
        return "name line not 24 characters of one line: " + set.name;
    for (const std::string* line : {&set.line1, &set.line2}) {
        if (line->size() != 69 || !IsPlainAscii(*line))
            return "element line not 69 plain characters: " + *line;
        if (line->back() != ElementLineCheckDigit(*line))
            return "wrong checksum: " + *line;
        if (ParseAlpha5(std::string_view(*line).substr(2, 5)) != record.catalogueNumber)
            return "catalogue number does not come back: " + *line;
    }
    if (!set.line1.starts_with("1 ") || !set.line2.starts_with("2 "))
        return "element lines out of order: " + set.line1;
    return {};
}

} // namespace

std::string OmmCsvProblem(std::string_view bytes)
{
    const auto answer = ReadOmmCsv(bytes);
    OmmRowIndex index;
    const bool indexed = index.Load(std::string(bytes));
    if (indexed && !answer)
        return "a list indexed that is no CSV answer";
    if (!answer)
        return {};
    // The index cuts rows apart by a quicker way of its own: it must find the reader's rows.
    if (indexed && index.Count() != answer->records.size() + answer->unreadableRows)
        return "the index holds " + std::to_string(index.Count()) + " rows, the reader read " +
               std::to_string(answer->records.size() + answer->unreadableRows);
    // Where a later row of a number cannot be read whole, the index finds no record for it.
    for (const OmmRecord& record : answer->records) {
        if (indexed && answer->unreadableRows == 0 && !index.Record(record.catalogueNumber))
            return "the index does not find " + std::to_string(record.catalogueNumber);
    }
    for (const OmmRecord& record : answer->records) {
        const auto set = RenderTle(record);
        if (set && record.catalogueNumber > HighestAlpha5Number)
            return "TLE lines for " + std::to_string(record.catalogueNumber);
        if (set) {
            if (std::string problem = LinesProblem(record, *set); !problem.empty())
                return problem;
        }
    }
    return {};
}

} // namespace orvane::fuzz
