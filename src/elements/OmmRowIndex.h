#pragma once

#include "elements/OmmCsvReader.h"
#include "elements/OmmRecord.h"

#include <cstddef>
#include <cstdint>
#include <compare>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// A list in the service's CSV form, its rows found by catalogue number. Loading checks each row
// only as far as the list's check goes; a row is read whole when it is asked for.
class OmmRowIndex {
public:
    // Takes the list's bytes. False, with nothing kept, when the header does not name every
    // column an element set needs or a row does not have the header's number of fields and a
    // readable NORAD_CAT_ID and EPOCH.
    bool Load(std::string csvBytes);

    std::size_t Count() const { return rows_.size(); }

    // The record of a catalogue number, of the later row where it stands twice; none when no row
    // has it or its row cannot be read whole.
    std::optional<OmmRecord> Record(std::int32_t catalogueNumber) const;

    // Why Record finds no record of a catalogue number that a row has, as the reader says it,
    // e.g. "MEAN_MOTION \"NaN\" cannot be read"; empty when it finds one or no row has it.
    std::string WhyNoRecord(std::int32_t catalogueNumber) const;

private:
    struct Row {
        std::size_t offset = 0;
        std::size_t size = 0;
    };

    // A row's catalogue number; sorted by number, then by row.
    struct Numbered {
        std::int32_t number = 0;
        std::uint32_t row = 0;

        auto operator<=>(const Numbered&) const = default;
    };

    // The reader's answer for the header and the later row of a catalogue number; none when no
    // row has it.
    std::optional<OmmCsvAnswer> ReadRow(std::int32_t catalogueNumber) const;

    std::string text_;
    std::string header_;
    std::vector<Row> rows_;
    std::vector<Numbered> numbered_;
};

} // namespace orvane
