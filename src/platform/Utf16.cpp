/*
 * Converts text between UTF-8 and UTF-16 bytes, one code point at a time. Towards UTF-16, a
 * decoder validates each sequence, and code points above U+FFFF are split into surrogate pairs.
 * The other way, units are assembled in the requested byte order, pairs are joined, and an encoder
 * writes one to four bytes. Neither direction reports an error; both put in the replacement
 * character and carry on.
 */
#include "platform/Utf16.h"

namespace orvane::platform {

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool IsSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// The range of cp picks the length, and each continuation byte carries six bits: U+20AC takes
// three bytes, E2 82 AC. Surrogates are not checked here, so the caller must replace them first.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUnitLe(std::vector<std::uint8_t>& out, char32_t unit)
{
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

// Decodes one code point starting at text[i] and advances i; a malformed sequence (overlong,
// surrogate, beyond U+10FFFF, truncated) consumes one byte and gives U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    // The smallest value that needs this length. A result below it is overlong, as with C0 80,
    // which would decode to 0.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return Replacement;
    }
    if (i + length > text.size()) {
        ++i;
        return Replacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            // Consumes the lead byte alone, so the byte that broke the sequence is decoded afresh:
            // E2 41 42 gives U+FFFD, "A" and "B".
            ++i;
            return Replacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || IsSurrogate(cp)) {
        ++i;
        return Replacement;
    }
    i += length;
    return cp;
}

} // namespace

std::vector<std::uint8_t> Utf8ToUtf16Le(std::string_view utf8)
{
    std::vector<std::uint8_t> out;
    // An upper bound: no input byte, malformed or not, yields more than two bytes of output.
    out.reserve(utf8.size() * 2);
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper bits, 0x3D, give D83D and its lower ten,
            // 0x200, give DE00.
            AppendUnitLe(out, 0xD800 + ((cp - 0x10000) >> 10));
            AppendUnitLe(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            AppendUnitLe(out, cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::uint8_t* data, std::size_t size, ByteOrder order)
{
    const bool bigEndian = order == ByteOrder::BigEndian;
    auto unitAt = [data, bigEndian](std::size_t k) -> char32_t {
        const char32_t first = data[2 * k], second = data[2 * k + 1];
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    std::string out;
    out.reserve(size);
    const std::size_t units = size / 2;
    for (std::size_t k = 0; k < units; ++k) {
        const char32_t unit = unitAt(k);
        if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < units) {
            const char32_t low = unitAt(k + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                // The pair has used up the low unit too, so the loop must step over it.
                ++k;
                continue;
            }
        }
        // An unpaired surrogate of either kind ends here; the unit after it is still read on its
        // own.
        AppendUtf8(out, IsSurrogate(unit) ? Replacement : unit);
    }
    return out;
}

} // namespace orvane::platform
