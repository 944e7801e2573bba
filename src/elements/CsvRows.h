#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Cuts CSV text into rows of fields by RFC 4180: a field in double quotes may hold commas, line
// breaks and doubled double quotes; a row ends at CR LF, LF or CR outside quotes.
class CsvRows {
public:
    explicit CsvRows(std::string_view text) : text_(text) {}

    // The next row's fields; false at the end of the text. wellFormed is false for a row with
    // text after a closing quote or a quote left open at the end of the text.
    bool Next(std::vector<std::string>& fields, bool& wellFormed);

    // Where the next row begins.
    std::size_t Position() const { return position_; }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

} // namespace orvane
