#include "elements/CsvRows.h"

namespace orvane {

bool CsvRows::Next(std::vector<std::string>& fields, bool& wellFormed)
{
    fields.clear();
    wellFormed = true;
    fieldCount_ = 0;
    if (position_ >= text_.size())
        return false;

    std::size_t p = position_;
    for (;;) {
        // A field beyond the kept ones is read over without being stored.
        std::string* const field = fieldCount_++ < maxFields_ ? &fields.emplace_back() : nullptr;
        if (p < text_.size() && text_[p] == '"') {
            // A quoted field runs to the quote that is not doubled.
            ++p;
            bool closed = false;
            while (p < text_.size()) {
                const std::size_t quote = text_.find('"', p);
                if (quote == std::string_view::npos) {
                    if (field)
                        field->append(text_.substr(p));
                    p = text_.size();
                    break;
                }
                if (field)
                    field->append(text_.substr(p, quote - p));
                p = quote + 1;
                if (p < text_.size() && text_[p] == '"') {
                    if (field)
                        *field += '"';
                    ++p;
                } else {
                    closed = true;
                    break;
                }
            }
            if (!closed)
                wellFormed = false;
            // Text between the closing quote and the next separator spoils the row.
            const std::size_t end = text_.find_first_of(",\r\n", p);
            const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
            if (stop != p)
                wellFormed = false;
            p = stop;
        } else {
            const std::size_t end = text_.find_first_of(",\r\n", p);
            const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
            if (field)
                field->assign(text_.substr(p, stop - p));
            p = stop;
        }
        if (p < text_.size() && text_[p] == ',') {
            ++p;
            continue;
        }
        break;
    }
    // The row's line end: CR LF, LF or CR.
    if (p < text_.size() && text_[p] == '\r') {
        ++p;
        if (p < text_.size() && text_[p] == '\n')
            ++p;
    } else if (p < text_.size() && text_[p] == '\n') {
        ++p;
    }
    position_ = p;
    return true;
}

} // namespace orvane
