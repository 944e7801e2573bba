#include "utils/CommaText.h"

namespace orvane {

namespace {

bool IsBlankOrControl(char ch)
{
    auto code = static_cast<unsigned char>(ch);
    return code >= 1 && code <= 32;
}

bool NeedsQuotes(const std::string& item)
{
    for (char ch : item)
        if (ch == '"' || ch == ',' || IsBlankOrControl(ch))
            return true;
    return false;
}

std::string Quoted(const std::string& item)
{
    std::string quoted = "\"";
    for (char ch : item) {
        if (ch == '"')
            quoted += '"';
        quoted += ch;
    }
    quoted += '"';
    return quoted;
}

} // namespace

std::string ToCommaText(const std::vector<std::string>& items)
{
    // A lone empty item needs a visible form, or it would read back as an empty list.
    if (items.size() == 1 && items.front().empty())
        return "\"\"";
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += ',';
        text += NeedsQuotes(items[i]) ? Quoted(items[i]) : items[i];
    }
    return text;
}

std::vector<std::string> FromCommaText(std::string_view text)
{
    std::vector<std::string> items;
    std::size_t p = 0;
    auto skipBlanks = [&] {
        while (p < text.size() && IsBlankOrControl(text[p]))
            ++p;
    };

    skipBlanks();
    while (p < text.size()) {
        std::string item;
        if (text[p] == '"') {
            // Up to the next single quote; a doubled one stands for itself. Unclosed: to the end.
            for (++p; p < text.size(); ++p) {
                if (text[p] == '"') {
                    if (p + 1 < text.size() && text[p + 1] == '"') {
                        item += '"';
                        ++p;
                    } else {
                        ++p;
                        break;
                    }
                } else {
                    item += text[p];
                }
            }
        } else {
            std::size_t start = p;
            while (p < text.size() && text[p] != ',' && !IsBlankOrControl(text[p]))
                ++p;
            item.assign(text.substr(start, p - start));
        }
        items.push_back(std::move(item));

        skipBlanks();
        if (p < text.size() && text[p] == ',') {
            if (p + 1 == text.size())
                items.emplace_back();
            ++p;
            skipBlanks();
        }
    }
    return items;
}

} // namespace orvane
