#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The TLE file of a group, written from the service's answer in its CSV form.
struct GroupTle {
    // Name line, line 1 and line 2 of each record in the answer's order, as the service writes
    // its TLE answers: the name padded with blanks to 24 characters, CR LF after every line.
    std::string text;
    // The element sets in text.
    std::size_t sets = 0;
    // Records numbered 100000 or more that are not in text.
    std::size_t sixDigitLeftOut = 0;
    // Rows that could not be read, and records below 100000 that the element lines cannot hold.
    std::size_t unreadableRows = 0;
    // Why the first of them was left out; empty when none was.
    std::string firstUnreadable;
};

// "2 of 18 rows of the answer could not be read (row 2: EPOCH \"...\" cannot be read)".
std::string UnreadableRowsText(const GroupTle& group);

// Why the group's file must not be replaced by this one: it holds no element set, or more rows
// could not be read than could. None when it may replace the old file.
std::optional<std::string> WorseThanKeeping(const GroupTle& group);

// The group's TLE file for a CSV answer. Records numbered 100000 to 339999 go in with Alpha-5
// numbers when withAlpha5 is set and are left out otherwise; those above 339999 are always left
// out, having no TLE form. None when the answer's header does not name every column a set needs.
std::optional<GroupTle> GroupTleOfCsv(std::string_view csv, bool withAlpha5);

} // namespace orvane
