#include "FuzzTargets.h"

#include "elements/CatalogueIndex.h"
#include "elements/ElementAnswer.h"
#include "elements/ElementLineCheck.h"
#include "elements/ElementSet.h"
#include "utils/TextFile.h"

#include <vector>

namespace orvane::fuzz {

namespace {

bool EndsWithLineBreak(std::string_view text)
{
    return !text.empty() && (text.back() == '\r' || text.back() == '\n');
}

// What the cache and group files are read as: whole sets whose element lines are sound.
std::string TleListProblem(std::string_view bytes)
{
    const std::vector<std::string> lines = SplitTextLines(bytes);
    if (lines.empty() || lines.size() % 3 != 0)
        return "a TLE list of " + std::to_string(lines.size()) + " lines read back";
    for (std::size_t i = 0; i < lines.size(); i += 3) {
        const std::string& line1 = lines[i + 1];
        const std::string& line2 = lines[i + 2];
        for (const std::string* line : {&line1, &line2}) {
            if (line->size() != 69 || line->back() != ElementLineCheckDigit(*line))
                return "an element line read back unsound: " + *line;
        }
        if (!line1.starts_with("1 ") || !line2.starts_with("2 ") ||
            CatalogueNumberText(line1) != CatalogueNumberText(line2))
            return "element lines read back that do not make a set: " + line1;
    }
    CatalogueIndex index;
    if (!index.AppendActiveList(std::string(bytes)))
        return "a TLE list the catalogue index refuses";
    return {};
}

} // namespace

std::string ElementAnswerProblem(std::string_view bytes)
{
    const ElementAnswer answer = JudgeElementAnswer(bytes);
    if (!answer.IsList())
        return {};
    // An answer cut short without a length must never pass for a whole one.
    if (!EndsWithLineBreak(bytes.substr(0, bytes.size() - 1)) &&
        JudgeElementAnswer(bytes.substr(0, bytes.size() - 1)).IsList())
        return "a list cut mid-line still a list";
    if (!answer.csv)
        return TleListProblem(bytes);
    return {};
}

} // namespace orvane::fuzz
