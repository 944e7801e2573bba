#pragma once

#include "elements/OmmRecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The records of an answer of the element-set service in its CSV form.
struct OmmCsvAnswer {
    std::vector<OmmRecord> records; // in the answer's order
    std::size_t unreadableRows = 0; // rows left out, for a field count or a field that is wrong
    // Why the first of them was left out, e.g. "row 2: EPOCH \"2026-11-14\" cannot be read",
    // counting the header as row 1; empty when every row was read.
    std::string firstUnreadable;
};

// A NORAD_CAT_ID field: one to nine digits and nothing else.
std::optional<std::int32_t> ParseNoradCatId(std::string_view field);

// Whether the text's first line is the header of the CSV form (one of its fields is
// NORAD_CAT_ID), which no name line of the TLE form is.
bool StartsWithOmmCsvHeader(std::string_view bytes);

// Reads an answer in the CSV form (RFC 4180: quoted fields may hold commas, doubled quotes and
// line breaks; rows end with CR LF or LF). The first row names the columns, in any order; columns
// it does not know are passed over. A row that cannot be read whole is left out and counted; empty
// lines are passed over. None when the first row does not name every column an element set needs.
std::optional<OmmCsvAnswer> ReadOmmCsv(std::string_view bytes);

} // namespace orvane
