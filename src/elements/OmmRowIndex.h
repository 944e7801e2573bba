#pragma once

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

    std::string text_;
    std::string header_;
    std::vector<Row> rows_;
    std::vector<Numbered> numbered_;
};

} // namespace orvane
