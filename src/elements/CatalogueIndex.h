#pragma once

#include "elements/ElementSet.h"
#include "elements/OmmRowIndex.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The Active List indexed by catalogue number: entries "key=name|line 1|line 2" in the order they
// were appended; a look-up finds the first entry whose key (the text before its first "=") equals
// the given key without regard to letter case.
//
// All entry texts live in one buffer, which for a list loaded with AppendActiveList is the list's
// own text rewritten in place; the entries and the hash table over their keys hold only offsets
// into it, so that a loaded list takes little more memory than its file.
class CatalogueIndex {
public:
    // Appends one entry text; one without "=" has no key and is never found.
    void Append(std::string_view entry);

    // Appends one entry for every element set (name line, line 1, line 2) of a list given as the
    // bytes of its file, read by the text-file rules, each name trimmed and its control
    // characters made blanks (BlankControlCharacters): from the last set to the first, so that
    // where a number occurs twice the later set is found, and leaving out sets whose key
    // (characters 3 to 7 of line 2) is no number (Alpha-5 keys such as "A1357" are numbers).
    // False, with nothing appended, when the number of lines is no multiple of three.
    bool AppendActiveList(std::string listBytes);

    // Takes a list in the service's CSV form, whose rows are read only when asked for by Find.
    // False, with the index unchanged, when the header lacks a column an element set needs or a
    // row does not have the header's number of fields and a readable NORAD_CAT_ID and EPOCH. The
    // index holds one such list: a second replaces the first.
    bool LoadCsvList(std::string csvBytes);

    // Takes an Active List in either form, told apart by its first line: a CSV header goes to
    // LoadCsvList, anything else to AppendActiveList. False when that gives false.
    bool LoadActiveList(std::string listBytes);

    // The entries appended as text and the records of the CSV list.
    std::size_t Count() const { return entries_.size() + csvList_.Count(); }

    // The element set of a catalogue number: the name (trimmed), line 1 and line 2 as the service
    // writes them, numbers from 100000 on in Alpha-5. Entries appended as text come first, found
    // by the number's five characters as LookUp finds them; then the CSV list, where the later of
    // two rows with the number wins. None when neither holds the number, or its record has no
    // TLE form.
    std::optional<ElementSet> Find(std::int32_t catalogueNumber) const;

    // For a catalogue number Find gives none of: why, when the CSV list holds it all the same,
    // the reader's reason its row cannot be read whole or that a value does not fit the element
    // lines; empty when the list does not hold the number.
    std::string WhyNoElementSet(std::int32_t catalogueNumber) const;

    // The whole text of entry i, of those appended as text.
    std::string Entry(std::size_t i) const;

    // The text after the "=" of the first matching entry; empty when none matches.
    std::string LookUp(std::string_view key) const;

    // Cuts a value at every "|"; an empty value gives no fields.
    static std::vector<std::string> Split(std::string_view value);

    // Builds the entry for one element set, the name trimmed and its control characters blanks.
    static std::string MakeEntry(std::string_view key, std::string_view nameLine,
                                 std::string_view line1, std::string_view line2);

private:
    // A piece of text_.
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };

    struct IndexEntry {
        Span key;   // size NoKey for an entry without "="
        Span value; // name|line 1|line 2; for a loaded set the key lies inside line 2
    };

    // A slot of the open-addressing hash table: the entry's number plus one (0 for an empty slot)
    // and the hash of its folded key.
    struct Slot {
        std::uint32_t entryPlusOne = 0;
        std::uint32_t hash = 0;
    };

    static constexpr std::uint32_t NoKey = UINT32_MAX;

    std::string_view Text(Span span) const
    {
        return std::string_view(text_).substr(span.offset, span.size);
    }

    // The hash scaled to the table's size, its first choice of slot, and the slot after one.
    std::size_t SlotOf(std::uint32_t hash) const
    {
        return (std::uint64_t{hash} * slots_.size()) >> 32;
    }
    std::size_t NextSlot(std::size_t slot) const
    {
        return slot + 1 == slots_.size() ? 0 : slot + 1;
    }
    void Reserve(std::size_t entries);
    void AddToTable(std::uint32_t entryNumber);
    void AddToTable(std::uint32_t entryNumber, std::uint32_t hash);
    // Adds the entries from firstEntry on, each with a key, given the hashes of their keys.
    void AddToTableInSlotOrder(std::size_t firstEntry, const std::vector<std::uint32_t>& keyHashes);

    std::string text_;
    std::vector<IndexEntry> entries_;
    std::vector<Slot> slots_;
    OmmRowIndex csvList_;
};

} // namespace orvane
