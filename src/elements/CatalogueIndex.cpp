#include "elements/CatalogueIndex.h"

#include "elements/Alpha5.h"
#include "elements/ElementSet.h"
#include "elements/IntegerText.h"
#include "elements/OmmCsvReader.h"
#include "elements/TleRendering.h"
#include "utils/TextFile.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <span>
#include <stdexcept>
#include <utility>

namespace orvane {

namespace {

char Folded(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool EqualFolded(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Folded(x) == Folded(y);
           });
}

// FNV-1a over the folded key, its bits then mixed, for the table scales a hash to its size by its
// high bits.
std::uint32_t FoldedHash(std::string_view key)
{
    std::uint32_t hash = 2166136261u;
    for (char ch : key)
        hash = (hash ^ static_cast<unsigned char>(Folded(ch))) * 16777619u;
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    return hash;
}

// Five digits, the key of nearly every set, are a number without more ado; a letter and four
// digits are an Alpha-5 number from 100000 on.
bool IsNumber(std::string_view key)
{
    const auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
    return (key.size() == 5 && std::all_of(key.begin(), key.end(), isDigit)) ||
           ParseInteger(key).has_value() || ParseAlpha5(key).has_value();
}

// Offsets into the buffer are 32 bits wide, which holds any list the service sends many times over.
void CheckBufferSize(std::size_t size)
{
    if (size > UINT32_MAX)
        throw std::length_error("The Active List is too large to index");
}

} // namespace

void CatalogueIndex::Append(std::string_view entry)
{
    CheckBufferSize(text_.size() + entry.size());
    Reserve(entries_.size() + 1);
    const auto offset = static_cast<std::uint32_t>(text_.size());
    text_.append(entry);

    IndexEntry added;
    const std::size_t separator = entry.find('=');
    if (separator == std::string_view::npos) {
        added.key.size = NoKey;
        added.value = {offset, static_cast<std::uint32_t>(entry.size())};
    } else {
        added.key = {offset, static_cast<std::uint32_t>(separator)};
        added.value = {static_cast<std::uint32_t>(offset + separator + 1),
                       static_cast<std::uint32_t>(entry.size() - separator - 1)};
    }
    entries_.push_back(added);
    AddToTable(static_cast<std::uint32_t>(entries_.size() - 1));
}

bool CatalogueIndex::AppendActiveList(std::string listBytes)
{
    std::string text = DecodeTextFile(std::move(listBytes));
    CheckBufferSize(text_.size() + text.size());

    // A set of the service takes 168 bytes: a name of 24 characters and two element lines of 69,
    // each followed by CR LF.
    const std::size_t firstAdded = entries_.size();
    entries_.reserve(firstAdded + text.size() / 160);
    // The hashes of the added entries' keys, taken while the keys are at hand.
    std::vector<std::uint32_t> keyHashes;
    keyHashes.reserve(text.size() / 160);

    // Each set's value, name|line 1|line 2, is never longer than the set's three lines with their
    // line breaks, so the values are written over the text from its start, each at or before the
    // place of its own set, which has been read by then.
    const auto base = static_cast<std::uint32_t>(text_.size());
    std::size_t out = 0;
    auto put = [&text, &out](std::string_view piece) {
        std::memmove(text.data() + out, piece.data(), piece.size());
        out += piece.size();
    };
    TextLines lines(text);
    std::string_view nameLine, line1, line2;
    bool wholeSets = true;
    while (lines.Next(nameLine)) {
        if (!lines.Next(line1) || !lines.Next(line2)) {
            wholeSets = false;
            break;
        }
        const std::string key = CatalogueNumberText(line2);
        if (!IsNumber(key))
            continue;
        const std::size_t start = out;
        put(TrimControl(nameLine));
        BlankControlCharacters(std::span(text.data() + start, out - start));
        put("|");
        put(line1);
        put("|");
        const std::size_t keyOffset = out + 2;
        put(line2);
        entries_.push_back({.key = {static_cast<std::uint32_t>(base + keyOffset),
                                    static_cast<std::uint32_t>(key.size())},
                            .value = {static_cast<std::uint32_t>(base + start),
                                      static_cast<std::uint32_t>(out - start)}});
        keyHashes.push_back(FoldedHash(key));
    }
    if (!wholeSets) {
        entries_.resize(firstAdded);
        return false;
    }

    text.resize(out);
    if (text_.empty())
        text_ = std::move(text);
    else
        text_.append(text);

    // The list was read from its first set to its last; the entries stand the other way round.
    std::reverse(entries_.begin() + static_cast<std::ptrdiff_t>(firstAdded), entries_.end());
    std::reverse(keyHashes.begin(), keyHashes.end());
    Reserve(entries_.size());
    AddToTableInSlotOrder(firstAdded, keyHashes);
    return true;
}

std::string CatalogueIndex::Entry(std::size_t i) const
{
    const IndexEntry& entry = entries_[i];
    if (entry.key.size == NoKey)
        return std::string(Text(entry.value));
    return std::string(Text(entry.key)).append("=").append(Text(entry.value));
}

std::string CatalogueIndex::LookUp(std::string_view key) const
{
    if (slots_.empty())
        return {};
    const std::uint32_t hash = FoldedHash(key);
    for (std::size_t slot = SlotOf(hash);; slot = NextSlot(slot)) {
        const Slot& candidate = slots_[slot];
        if (candidate.entryPlusOne == 0)
            return {};
        const IndexEntry& entry = entries_[candidate.entryPlusOne - 1];
        if (candidate.hash == hash && EqualFolded(Text(entry.key), key))
            return std::string(Text(entry.value));
    }
}

bool CatalogueIndex::LoadCsvList(std::string csvBytes)
{
    return csvList_.Load(std::move(csvBytes));
}

bool CatalogueIndex::LoadActiveList(std::string listBytes)
{
    if (StartsWithOmmCsvHeader(listBytes))
        return LoadCsvList(std::move(listBytes));
    return AppendActiveList(std::move(listBytes));
}

std::optional<ElementSet> CatalogueIndex::Find(std::int32_t catalogueNumber) const
{
    if (const auto key = FormatAlpha5(catalogueNumber)) {
        // Element lines hold no "|": the last two bars end the name, however many it has.
        const std::string value = LookUp(*key);
        const std::size_t secondBar = value.rfind('|');
        const std::size_t firstBar = secondBar == std::string::npos || secondBar == 0
                                         ? std::string::npos
                                         : value.rfind('|', secondBar - 1);
        if (firstBar != std::string::npos)
            return ElementSet{value.substr(0, firstBar),
                              value.substr(firstBar + 1, secondBar - firstBar - 1),
                              value.substr(secondBar + 1)};
    }
    const auto record = csvList_.Record(catalogueNumber);
    if (!record)
        return std::nullopt;
    auto set = RenderTle(*record);
    if (set)
        set->name = std::string(TrimControl(set->name));
    return set;
}

std::string CatalogueIndex::WhyNoElementSet(std::int32_t catalogueNumber) const
{
    if (std::string why = csvList_.WhyNoRecord(catalogueNumber); !why.empty())
        return why;
    if (csvList_.Record(catalogueNumber))
        return "a value does not fit the element lines";
    return {};
}

void CatalogueIndex::Reserve(std::size_t entries)
{
    // At most half the slots in use keeps the probe sequences short; a table that must grow at
    // least doubles, so that entries appended one by one are not rehashed again and again.
    if (slots_.size() >= 2 * entries)
        return;
    const std::size_t size = std::max({std::size_t{16}, 2 * entries, 2 * slots_.size()});
    const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
    for (const Slot& slot : old) {
        if (slot.entryPlusOne != 0)
            AddToTable(slot.entryPlusOne - 1, slot.hash);
    }
}

void CatalogueIndex::AddToTable(std::uint32_t entryNumber)
{
    if (entries_[entryNumber].key.size != NoKey)
        AddToTable(entryNumber, FoldedHash(Text(entries_[entryNumber].key)));
}

void CatalogueIndex::AddToTableInSlotOrder(std::size_t firstEntry,
                                           const std::vector<std::uint32_t>& keyHashes)
{
    // The table of a large list outgrows the processor's caches, and adding the entries in their
    // own order would jump all over it. Sorted by the part of the table they go to, they fill it
    // from start to end instead; the sort is stable, so of two equal keys the first stays first.
    constexpr std::size_t CachedSlots = 1 << 16;
    if (slots_.size() <= CachedSlots) {
        for (std::size_t i = 0; i < keyHashes.size(); ++i)
            AddToTable(static_cast<std::uint32_t>(firstEntry + i), keyHashes[i]);
        return;
    }
    // A slot grows with the hash, so the hash's top bits number the parts in the table's order.
    constexpr std::size_t parts = 1024;
    auto partOf = [](std::uint32_t hash) { return hash >> 22; };
    std::vector<std::size_t> partStarts(parts + 1);
    for (const std::uint32_t hash : keyHashes)
        ++partStarts[partOf(hash) + 1];
    std::partial_sum(partStarts.begin(), partStarts.end(), partStarts.begin());
    std::vector<std::uint32_t> inSlotOrder(keyHashes.size());
    for (std::size_t i = 0; i < keyHashes.size(); ++i)
        inSlotOrder[partStarts[partOf(keyHashes[i])]++] = static_cast<std::uint32_t>(i);
    for (const std::uint32_t i : inSlotOrder)
        AddToTable(static_cast<std::uint32_t>(firstEntry + i), keyHashes[i]);
}

void CatalogueIndex::AddToTable(std::uint32_t entryNumber, std::uint32_t hash)
{
    for (std::size_t slot = SlotOf(hash);; slot = NextSlot(slot)) {
        Slot& candidate = slots_[slot];
        if (candidate.entryPlusOne == 0) {
            candidate = {entryNumber + 1, hash};
            return;
        }
        // The entry added first keeps the key.
        if (candidate.hash == hash && EqualFolded(Text(entries_[candidate.entryPlusOne - 1].key),
                                                  Text(entries_[entryNumber].key)))
            return;
    }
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
    const std::string_view name = TrimControl(nameLine);
    std::string entry;
    entry.reserve(key.size() + name.size() + line1.size() + line2.size() + 3);
    entry.append(key).append("=").append(name);
    BlankControlCharacters(std::span(entry).subspan(key.size() + 1));
    entry.append("|").append(line1).append("|").append(line2);
    return entry;
}

} // namespace orvane
