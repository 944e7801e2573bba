#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvane {

// The Active List indexed by catalogue number: entries "key=name|line 1|line 2" in the order they
// were appended; a look-up finds the first entry whose key (the text before its first "=") equals
// the given key without regard to letter case.
class CatalogueIndex {
public:
    void Append(std::string entry);
    std::size_t Count() const { return entries_.size(); }
    const std::string& Entry(std::size_t i) const { return entries_[i]; }

    // The text after the "=" of the first matching entry; empty when none matches.
    std::string LookUp(std::string_view key) const;

    // Cuts a value at every "|"; an empty value gives no fields.
    static std::vector<std::string> Split(std::string_view value);

    // Builds the entry for one element set, the name trimmed.
    static std::string MakeEntry(std::string_view key, std::string_view nameLine,
                                 std::string_view line1, std::string_view line2);

private:
    std::vector<std::string> entries_;
    std::unordered_map<std::string, std::size_t> firstByFoldedKey_;
};

} // namespace orvane
