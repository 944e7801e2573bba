#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Cuts CSV text into rows of fields by RFC 4180: a field in double quotes may hold commas, line
// breaks and doubled double quotes; a row ends at CR LF, LF or CR outside quotes.
class CsvRows {
public:
    // At most maxFields fields of a row are kept, so that a row of nothing but commas costs no
    // more memory than its text; the others are only counted.
    explicit CsvRows(std::string_view text, std::size_t maxFields = SIZE_MAX)
        : text_(text), maxFields_(maxFields)
    {
    }

    // The next row's fields, its first maxFields ones; false at the end of the text. wellFormed
    // is false for a row with text after a closing quote or a quote left open at the end of the
    // text.
    bool Next(std::vector<std::string>& fields, bool& wellFormed);

    // How many fields the row that Next gave last has, those not kept included.
    std::size_t FieldCount() const { return fieldCount_; }

    // Where the next row begins.
    std::size_t Position() const { return position_; }

private:
    std::string_view text_;
    std::size_t maxFields_;
    std::size_t position_ = 0;
    std::size_t fieldCount_ = 0;
};

} // namespace orvane
