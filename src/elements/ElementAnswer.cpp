#include "elements/ElementAnswer.h"

#include "elements/ElementLineCheck.h"
#include "elements/ElementSet.h"
#include "elements/OmmCsvReader.h"

#include <algorithm>
#include <cstddef>

namespace orvane {

namespace {

constexpr std::size_t LongestName = 24;

bool IsLineBreak(char ch)
{
    return ch == '\r' || ch == '\n';
}

std::string AtLine(std::size_t number, std::string_view what)
{
    return "line " + std::to_string(number) + " " + std::string(what);
}

std::string_view WithoutTrailingBlanks(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Why a name line is none; empty when it is one.
std::string NameLineProblem(std::string_view line, std::size_t number)
{
    const std::string_view name = TrimControl(line);
    if (name.empty())
        return AtLine(number, "is empty where a name belongs");
    if (name.front() == '<')
        return AtLine(number, "is HTML");
    if (WithoutTrailingBlanks(line).size() > LongestName)
        return AtLine(number, "is too long for a name");
    return {};
}

// Why an element line is not a sound line 1 or 2 (which, by its first character); empty when it is.
std::string ElementLineProblem(std::string_view line, char which, std::size_t number)
{
    const auto plain = [](char ch) { return ch >= ' ' && ch <= '~'; };
    if (line.size() != ElementLineLength || line[0] != which || line[1] != ' ' ||
        !std::all_of(line.begin(), line.end(), plain))
        return AtLine(number, std::string("is no element line ") + which);
    if (line.back() != ElementLineCheckDigit(line))
        return AtLine(number, "has a wrong check digit");
    return {};
}

std::string TleProblem(std::string_view text)
{
    std::size_t number = 0;
    std::string_view set[3];
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string_view line = text.substr(start, end - start);
        const bool ended = end < text.size();
        // CR, LF and CR LF each end a line, as the files are read back.
        start = end + 1;
        if (ended && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;

        const std::size_t place = number++ % 3;
        set[place] = line;
        std::string problem = place == 0 ? NameLineProblem(line, number)
                                         : ElementLineProblem(line, place == 1 ? '1' : '2', number);
        if (problem.empty() && place == 2 &&
            CatalogueNumberText(set[1]) != CatalogueNumberText(set[2]))
            problem = "lines " + std::to_string(number - 1) + " and " + std::to_string(number) +
                      " name different satellites";
        // What the line holds tells garbage and a cut line best; a line whole but for its end
        // was cut right there.
        if (problem.empty() && !ended)
            problem = AtLine(number, "has no line end: the answer was cut short");
        if (!problem.empty())
            return problem;
    }
    if (number == 0)
        return "it holds no element set";
    if (number % 3 != 0)
        return "the last set lacks an element line";
    return {};
}

} // namespace

ElementAnswer JudgeElementAnswer(std::string_view body)
{
    ElementAnswer answer;
    if (const std::size_t nul = body.find('\0'); nul != std::string_view::npos) {
        answer.problem = "a NUL at byte " + std::to_string(nul + 1);
        return answer;
    }
    // Files are read back by their byte-order mark: in UTF-16 the lines judged here would not
    // be the lines read.
    if (body.starts_with("\xFF\xFE") || body.starts_with("\xFE\xFF")) {
        answer.problem = "it is marked as UTF-16";
        return answer;
    }
    answer.csv = StartsWithOmmCsvHeader(body);
    if (!answer.csv)
        answer.problem = TleProblem(WithoutUtf8Mark(body));
    else if (!IsLineBreak(body.back()))
        answer.problem = "the last row has no line end: the answer was cut short";
    return answer;
}

} // namespace orvane
