#include "elements/OmmRowIndex.h"

#include "elements/CsvRows.h"
#include "elements/OmmCsvReader.h"

#include <algorithm>
#include <iterator>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane {

namespace {

// A row up to its line end or its first quote: how many fields it has up to there, and the two
// fields a list is checked by.
struct RowScan {
    std::size_t end = 0; // the line end, quote or end of text that ended the scan
    std::size_t fields = 0;
    std::string_view number;
    std::string_view epoch;
};

RowScan ScanRow(std::string_view text, std::size_t start, std::size_t numberColumn,
                std::size_t epochColumn)
{
    RowScan scan;
    std::size_t fieldStart = start;
    const auto endField = [&](std::size_t end) {
        if (scan.fields == numberColumn)
            scan.number = text.substr(fieldStart, end - fieldStart);
        else if (scan.fields == epochColumn)
            scan.epoch = text.substr(fieldStart, end - fieldStart);
        ++scan.fields;
        fieldStart = end + 1;
    };
    const auto stops = [](char ch) { return ch == '\r' || ch == '\n' || ch == '"'; };

    std::size_t p = start;
#if defined(__SSE2__)
    // Sixteen characters at a time: the commas before the first character that stops the row.
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i quote = _mm_set1_epi8('"');
    for (; p + 16 <= text.size(); p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + p));
        const auto stopBits = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)),
                         _mm_cmpeq_epi8(block, quote))));
        auto commaBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, comma)));
        if (stopBits != 0)
            commaBits &= (stopBits & (0u - stopBits)) - 1;
        for (; commaBits != 0; commaBits &= commaBits - 1)
            endField(p + static_cast<std::size_t>(__builtin_ctz(commaBits)));
        if (stopBits != 0) {
            p += static_cast<std::size_t>(__builtin_ctz(stopBits));
            break;
        }
    }
#endif
    for (; p < text.size() && !stops(text[p]); ++p) {
        if (text[p] == ',')
            endField(p);
    }
    scan.end = p;
    if (p == text.size() || text[p] != '"')
        endField(p);
    return scan;
}

} // namespace

bool OmmRowIndex::Load(std::string csvBytes)
{
    // Header and rows are cut from the text without its mark, so that the first column's name
    // is found whichever column stands first.
    csvBytes.erase(0, csvBytes.size() - WithoutUtf8Mark(csvBytes).size());
    // The header must name every column: an empty answer is one.
    const std::string_view text = csvBytes;
    if (!ReadOmmCsv(text.substr(0, text.find('\n'))))
        return false;

    CsvRows rows(text, MostOmmCsvColumns);
    std::vector<std::string> fields;
    bool wellFormed = false;
    rows.Next(fields, wellFormed);
    const std::size_t headerEnd = rows.Position();
    const std::vector<std::string> names = fields;
    const auto column = [&names](std::string_view name) {
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) -
                                        names.begin());
    };
    const std::size_t numberColumn = column("NORAD_CAT_ID");
    const std::size_t epochColumn = column("EPOCH");
    if (numberColumn == names.size() || epochColumn == names.size())
        return false; // the header row read here is not the one the reader checked

    std::vector<Row> found;
    found.reserve(text.size() / 140);
    std::vector<Numbered> numbered;
    numbered.reserve(text.size() / 140);
    for (std::size_t start = headerEnd; start < text.size();) {
        // A row without quotes, nearly every row, is one line cut at its commas; another is read
        // by the rules for quoted fields.
        const RowScan scan = ScanRow(text, start, numberColumn, epochColumn);
        std::size_t fieldCount = scan.fields;
        std::string_view number = scan.number;
        std::string_view epoch = scan.epoch;
        const std::size_t p = scan.end;
        const bool quoted = p < text.size() && text[p] == '"';
        std::size_t next = 0;
        if (quoted) {
            CsvRows quotedRow(text.substr(start), names.size());
            quotedRow.Next(fields, wellFormed);
            if (!wellFormed || quotedRow.FieldCount() != names.size())
                return false;
            fieldCount = fields.size();
            next = start + quotedRow.Position();
            // The fields stay in fields until the row is checked.
            number = fields[numberColumn];
            epoch = fields[epochColumn];
        } else {
            if (p == start) { // an empty line
                start = p + (p + 1 < text.size() && text[p] == '\r' && text[p + 1] == '\n' ? 2 : 1);
                continue;
            }
            next = p;
            if (next < text.size() && text[next] == '\r')
                ++next;
            if (next < text.size() && text[next] == '\n')
                ++next;
        }
        const auto catalogueNumber = ParseNoradCatId(number);
        if (fieldCount != names.size() || !catalogueNumber || !ParseOmmEpoch(epoch))
            return false;
        numbered.push_back({*catalogueNumber, static_cast<std::uint32_t>(found.size())});
        found.push_back({start, next - start});
        start = next;
    }

    // By number, and of rows with the same number the later last, which Record finds.
    if (!std::is_sorted(numbered.begin(), numbered.end()))
        std::sort(numbered.begin(), numbered.end());
    header_ = csvBytes.substr(0, headerEnd);
    text_ = std::move(csvBytes);
    rows_ = std::move(found);
    numbered_ = std::move(numbered);
    return true;
}

std::optional<OmmCsvAnswer> OmmRowIndex::ReadRow(std::int32_t catalogueNumber) const
{
    const auto after =
        std::upper_bound(numbered_.begin(), numbered_.end(), Numbered{catalogueNumber, UINT32_MAX});
    if (after == numbered_.begin() || std::prev(after)->number != catalogueNumber)
        return std::nullopt;
    const Row& row = rows_[std::prev(after)->row];
    return ReadOmmCsv(header_ + text_.substr(row.offset, row.size));
}

std::optional<OmmRecord> OmmRowIndex::Record(std::int32_t catalogueNumber) const
{
    auto answer = ReadRow(catalogueNumber);
    if (!answer || answer->records.size() != 1)
        return std::nullopt;
    return std::move(answer->records[0]);
}

std::string OmmRowIndex::WhyNoRecord(std::int32_t catalogueNumber) const
{
    const auto answer = ReadRow(catalogueNumber);
    if (!answer || answer->records.size() == 1)
        return {};
    // The reader counts rows of the text it was given, the header and this row: its "row 2: "
    // says nothing about the list.
    const std::string& why = answer->firstUnreadable;
    const std::size_t afterRow = why.find(": ");
    return afterRow == std::string::npos ? why : why.substr(afterRow + 2);
}

} // namespace orvane
