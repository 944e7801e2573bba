#pragma once

#include <string>
#include <string_view>

namespace orvane {

// What an answer of the element-set service turned out to be.
struct ElementAnswer {
    // In the CSV form, told by its header line; otherwise judged as the TLE form.
    bool csv = false;
    // Why the answer is no element-set list, e.g. "line 5: wrong check digit"; empty when it is
    // one. A CSV answer that passes may still hold rows its reader cannot use.
    std::string problem;

    bool IsList() const { return problem.empty(); }
};

// Judges a body the element-set service answered with success before it may replace a file.
// Login pages, proxy error pages and garbage come with the same success status as data, and an
// answer cut short without a length looks complete to the transfer. So: no NUL anywhere; the CSV
// form begins with its header and ends with a line end after its last row; the TLE form is whole
// sets of a name line (at most 24 characters, not HTML) and two sound element lines (69 plain
// ASCII characters, "1 " and "2 ", their check digits, one catalogue number on both), every line
// ended. Neither form comes in UTF-16, whose byte-order mark the files would be read back by.
ElementAnswer JudgeElementAnswer(std::string_view body);

} // namespace orvane
