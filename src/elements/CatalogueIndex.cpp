#include "elements/CatalogueIndex.h"

#include "elements/ElementSet.h"
#include "utils/Paths.h"

namespace orvane {

void CatalogueIndex::Append(std::string entry)
{
    // An entry without "=" has no key and can never be found, as in a name=value list.
    const std::size_t separator = entry.find('=');
    if (separator != std::string::npos)
        firstByFoldedKey_.try_emplace(AsciiLowerCase(std::string_view(entry).substr(0, separator)),
                                      entries_.size());
    entries_.push_back(std::move(entry));
}

std::string CatalogueIndex::LookUp(std::string_view key) const
{
    const auto found = firstByFoldedKey_.find(AsciiLowerCase(key));
    if (found == firstByFoldedKey_.end())
        return {};
    const std::string& entry = entries_[found->second];
    return entry.substr(key.size() + 1);
}

std::vector<std::string> CatalogueIndex::Split(std::string_view value)
{
    std::vector<std::string> fields;
    if (value.empty())
        return fields;
    for (;;) {
        const std::size_t bar = value.find('|');
        fields.emplace_back(value.substr(0, bar));
        if (bar == std::string_view::npos)
            return fields;
        value.remove_prefix(bar + 1);
    }
}

std::string CatalogueIndex::MakeEntry(std::string_view key, std::string_view nameLine,
                                      std::string_view line1, std::string_view line2)
{
    std::string entry;
    std::string name = TrimControl(nameLine);
    entry.reserve(key.size() + name.size() + line1.size() + line2.size() + 3);
    entry.append(key).append("=").append(name).append("|").append(line1).append("|").append(line2);
    return entry;
}

} // namespace orvane
