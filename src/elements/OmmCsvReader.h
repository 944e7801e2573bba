#pragma once

#include "elements/OmmRecord.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The rows of an answer of the element-set service in its CSV form that could not be read.
struct OmmCsvUnreadable {
    std::size_t unreadableRows = 0; // rows left out, for a field count or a field that is wrong
    // Why the first of them was left out, e.g. "row 2: EPOCH \"2026-11-14\" cannot be read",
    // counting the header as row 1; empty when every row was read.
    std::string firstUnreadable;
};

// The records of an answer of the element-set service in its CSV form.
struct OmmCsvAnswer : OmmCsvUnreadable {
    std::vector<OmmRecord> records; // in the answer's order
};

// The most columns a header may name: the service's has 17. A reader never keeps more fields of a
// row than that, however many commas the row holds.
constexpr std::size_t MostOmmCsvColumns = 64;

// The bytes without the UTF-8 byte-order mark that some programs put before a CSV text.
std::string_view WithoutUtf8Mark(std::string_view bytes);

// A NORAD_CAT_ID field: one to nine digits and nothing else.
std::optional<std::int32_t> ParseNoradCatId(std::string_view field);

// Whether the text's first line is the header of the CSV form (one of its at most
// MostOmmCsvColumns fields is NORAD_CAT_ID), which no name line of the TLE form is.
bool StartsWithOmmCsvHeader(std::string_view bytes);

// Reads an answer in the CSV form (RFC 4180: quoted fields may hold commas, doubled quotes and
// line breaks; rows end with CR LF or LF). The first row names the columns, in any order; columns
// it does not know are passed over. A row that cannot be read whole (one with more fields than the
// header included) is left out and counted; empty lines are passed over. None when the first row
// does not name every column an element set needs, or names more than MostOmmCsvColumns.
std::optional<OmmCsvAnswer> ReadOmmCsv(std::string_view bytes);

// Reads the answer as ReadOmmCsv does, but hands each record to take as it is read rather than
// keeping them all: a record takes many times the bytes of a short row.
std::optional<OmmCsvUnreadable> ReadOmmCsvRecords(std::string_view bytes,
                                                  const std::function<void(OmmRecord&&)>& take);

} // namespace orvane
