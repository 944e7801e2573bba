#include "platform/RegistryExportFile.h"

#include "platform/Utf16.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace orvane::platform::registry {

namespace {

constexpr std::string_view Version5Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view Version4Header = "REGEDIT4";
constexpr std::string_view LineEnd = "\r\n";
constexpr std::uint32_t TypeMultiString = 7; // REG_MULTI_SZ
// regedit ends a line of hex data once it holds this many characters.
constexpr std::size_t HexLineWidth = 77;
// Keys nest no deeper on Windows.
constexpr std::size_t MostKeyLevels = 512;
// Far more than any settings file's keys take; every key holds its whole path, so that a file of
// deep keys could otherwise take the square of its size.
constexpr std::size_t MostKeyBytes = 64 * 1024 * 1024;

// Why a line cannot be read; the parser adds where.
struct Refusal {
    std::string reason;
};

// ------------------------------------------------------------------------------------------------
// The text of the file

// Windows-1252 bytes 0x80 to 0x9F; every other byte is the code point of the same number. The five
// bytes the code page leaves undefined become the control characters of their number, as Windows
// converts them.
constexpr char16_t Windows1252From80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::vector<std::uint8_t> Windows1252ToUtf16Le(std::string_view bytes)
{
    std::vector<std::uint8_t> units;
    units.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto byte = static_cast<std::uint8_t>(ch);
        const char16_t unit = byte >= 0x80 && byte < 0xA0 ? Windows1252From80[byte - 0x80] : byte;
        units.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        units.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return units;
}

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The file as UTF-8. Without a byte-order mark a REGEDIT4 file is ANSI; any other is UTF-8.
std::string DecodeFileText(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE")) {
        bytes.remove_prefix(2);
        return Utf16ToUtf8(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    else if (Trim(bytes.substr(0, bytes.find_first_of("\r\n"))) == Version4Header) {
        const std::vector<std::uint8_t> units = Windows1252ToUtf16Le(bytes);
        return Utf16ToUtf8(units.data(), units.size());
    }
    // Through UTF-16 and back, as the file is saved: a byte that is no UTF-8 becomes U+FFFD now,
    // so that a name holding one is not another name after the next save.
    const std::vector<std::uint8_t> units = Utf8ToUtf16Le(bytes);
    return Utf16ToUtf8(units.data(), units.size());
}

// The lines of the text one after the other, never all at once: a file of empty lines would take
// many times its size. Lines end at CR LF, CR or LF, as regedit reads them.
class Lines {
public:
    explicit Lines(std::string_view text) : rest_(text) {}

    bool AtEnd() const { return rest_.empty(); }

    // The next line, at the end an empty one; counts the lines given.
    std::string_view Next()
    {
        ++number_;
        const std::size_t end = rest_.find_first_of("\r\n");
        const std::string_view line = rest_.substr(0, end);
        if (end == std::string_view::npos)
            rest_ = {};
        else
            rest_.remove_prefix(rest_.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
        return line;
    }

    // The number of the line Next gave last, 1 for the first.
    std::size_t Number() const { return number_; }

private:
    std::string_view rest_;
    std::size_t number_ = 0;
};

// ------------------------------------------------------------------------------------------------
// Reading

std::optional<std::uint32_t> ParseHexNumber(std::string_view digits, std::size_t maxDigits)
{
    if (digits.empty() || digits.size() > maxDigits)
        return std::nullopt;
    std::uint32_t number = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, number, 16);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

// The character (all bytes of it) at the start of UTF-8 text.
std::string_view FirstCharacter(std::string_view text)
{
    std::size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return text.substr(0, length);
}

// The quoted string at the start of text, with regedit's escapes; text is advanced past the
// closing quote. what names the string in a refusal.
std::string ParseQuoted(std::string_view& text, const std::string& what)
{
    std::string result;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '"') {
            text.remove_prefix(i + 1);
            return result;
        }
        if (ch == '\\' && ++i < text.size()) {
            switch (text[i]) {
            case '\\':
            case '"':
                ch = text[i];
                break;
            case 'n':
                ch = '\n';
                break;
            case 'r':
                ch = '\r';
                break;
            case '0':
                ch = '\0';
                break;
            default:
                throw Refusal{"unknown escape \\" + std::string(FirstCharacter(text.substr(i))) +
                              " in " + what + " (a backslash is written \\\\)"};
            }
        }
        result += ch;
    }
    throw Refusal{what + " without its closing quote"};
}

std::vector<std::uint8_t> ParseHexBytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    text = Trim(text);
    if (text.empty())
        return bytes;
    if (text.back() == ',') // regedit leaves a comma before each line break
        text.remove_suffix(1);
    for (;;) {
        const std::size_t comma = text.find(',');
        const auto byte = ParseHexNumber(Trim(text.substr(0, comma)), 2);
        if (!byte)
            throw Refusal{"hex data that is not a list of hexadecimal bytes separated by commas"};
        bytes.push_back(static_cast<std::uint8_t>(*byte));
        if (comma == std::string_view::npos)
            return bytes;
        text.remove_prefix(comma + 1);
    }
}

// ansiText: the text types' hex data holds ANSI bytes (REGEDIT4) rather than UTF-16LE.
Value ParseData(std::string_view text, bool ansiText)
{
    Value value;
    if (text.starts_with('"')) {
        const std::string content = ParseQuoted(text, "a text");
        if (!Trim(text).empty())
            throw Refusal{"more after the closing quote of a text"};
        value.type = TypeString;
        value.data = Utf8ToUtf16Le(content);
        value.data.insert(value.data.end(), {0, 0});
        return value;
    }
    if (text.starts_with("dword:")) {
        const auto number = ParseHexNumber(Trim(text.substr(6)), 8);
        if (!number)
            throw Refusal{"a dword that is not 1 to 8 hexadecimal digits"};
        value.type = TypeDword;
        for (int shift = 0; shift < 32; shift += 8)
            value.data.push_back(static_cast<std::uint8_t>(*number >> shift));
        return value;
    }
    std::size_t colon = std::string_view::npos;
    if (text.starts_with("hex:")) {
        value.type = TypeBinary;
        colon = 3;
    } else if (text.starts_with("hex(")) {
        const std::size_t close = text.find("):");
        const auto type = close == std::string_view::npos
                              ? std::nullopt
                              : ParseHexNumber(text.substr(4, close - 4), 8);
        if (!type)
            throw Refusal{"a hex(type) whose type is not a hexadecimal number"};
        value.type = *type;
        colon = close + 1;
    } else if (text == "-") {
        throw Refusal{"a value deletion (=-), which has no place in a settings file"};
    } else {
        throw Refusal{"data that is neither \"text\" nor dword:, hex: or hex(type):"};
    }
    value.data = ParseHexBytes(text.substr(colon + 1));
    const bool isText =
        value.type == TypeString || value.type == TypeExpandString || value.type == TypeMultiString;
    if (ansiText && isText) {
        const std::string bytes(value.data.begin(), value.data.end());
        value.data = Windows1252ToUtf16Le(bytes);
    }
    return value;
}

void ParseValueLine(std::string_view line, StoredKey& key, bool ansiText)
{
    std::string name;
    if (line.starts_with('@'))
        line.remove_prefix(1);
    else if (line.starts_with('"'))
        name = ParseQuoted(line, "a value name");
    else
        throw Refusal{"a line that is neither a [key] nor a value (\"name\"= or @=)"};
    line = Trim(line);
    if (!line.starts_with('='))
        throw Refusal{"no = after the value name"};
    key.Set(name, ParseData(Trim(line.substr(1)), ansiText));
}

// The key named by a section line "[HKEY_CURRENT_USER\...]".
std::vector<std::string> ParseSection(std::string_view line, std::string_view hiveName)
{
    if (!line.ends_with(']'))
        throw Refusal{"a key without its closing ]"};
    line = line.substr(1, line.size() - 2);
    if (line.starts_with('-'))
        throw Refusal{"a key deletion ([-...]), which has no place in a settings file"};
    const std::size_t slash = line.find('\\');
    if (!SameName(line.substr(0, slash), hiveName))
        throw Refusal{"a key outside " + std::string(hiveName)};
    if (slash == std::string_view::npos)
        return {};
    const std::string_view path = line.substr(slash + 1);
    const auto names = path.starts_with('\\') ? std::nullopt : SplitKeyPath(path);
    if (!names || names->empty())
        throw Refusal{"a key name that is empty or holds a NUL"};
    if (names->size() > MostKeyLevels)
        throw Refusal{"a key more than " + std::to_string(MostKeyLevels) + " levels deep"};
    return *names;
}

// ------------------------------------------------------------------------------------------------
// Writing

std::string Escape(std::string_view text)
{
    std::string escaped;
    for (const char ch : text) {
        switch (ch) {
        case '\\':
            escaped += "\\\\";
            break;
        case '"':
            escaped += "\\\"";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\0':
            escaped += "\\0";
            break;
        default:
            escaped += ch;
        }
    }
    return escaped;
}

// The text of a REG_SZ that a quoted string gives back byte for byte: one NUL, at the end, and
// nothing UTF-8 cannot carry (an unpaired surrogate). Any other REG_SZ is written as hex(1),
// which is exact too; regedit would cut a quoted text at a NUL inside it and refuses \0.
std::optional<std::string> PlainText(const Value& value)
{
    const std::vector<std::uint8_t>& data = value.data;
    if (value.type != TypeString || data.size() < 2 || data.size() % 2 != 0 ||
        data[data.size() - 2] != 0 || data.back() != 0)
        return std::nullopt;
    std::string text = Utf16ToUtf8(data.data(), data.size() - 2);
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
    const std::vector<std::uint8_t> again = Utf8ToUtf16Le(text);
    if (again.size() + 2 != data.size() || !std::equal(again.begin(), again.end(), data.begin()))
        return std::nullopt;
    return text;
}

std::string HexByte(std::uint8_t byte)
{
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    return digits;
}

// The value's line, or lines when long hex data is wrapped the way regedit wraps it.
std::string FormatValue(const NamedValue& entry)
{
    std::string line = "@=";
    if (!entry.name.empty()) {
        line = '"';
        line += Escape(entry.name);
        line += "\"=";
    }
    const Value& value = entry.value;
    if (const auto text = PlainText(value))
        return line + "\"" + Escape(*text) + "\"";
    if (value.type == TypeDword && value.data.size() == 4) {
        char digits[9];
        const std::uint32_t number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                                     (static_cast<std::uint32_t>(value.data[3]) << 24);
        std::snprintf(digits, sizeof digits, "%08x", number);
        return line + "dword:" + digits;
    }
    if (value.type == TypeBinary) {
        line += "hex:";
    } else {
        char type[16];
        std::snprintf(type, sizeof type, "hex(%x):", value.type);
        line += type;
    }
    // regedit counts the characters of the line in UTF-16 units, those of the name included.
    std::size_t width = Utf8ToUtf16Le(line).size() / 2;
    std::string lines;
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        line += HexByte(value.data[i]);
        if (i + 1 == value.data.size())
            break;
        line += ',';
        width += 3;
        if (width >= HexLineWidth) {
            lines += line + "\\" + std::string(LineEnd);
            line = "  ";
            width = line.size();
        }
    }
    return lines + line;
}

} // namespace

std::variant<HiveDocument, ExportFileError> ParseExportFile(std::string_view bytes,
                                                            std::string_view hiveName)
{
    const std::string text = DecodeFileText(bytes);
    Lines lines(text);
    const std::string_view header = Trim(lines.Next());
    if (header != Version5Header && header != Version4Header)
        return ExportFileError{1, "the first line is neither \"" + std::string(Version5Header) +
                                      "\" nor \"" + std::string(Version4Header) + "\""};
    const bool ansiText = header == Version4Header;

    HiveDocument document;
    StoredKey* current = nullptr;
    std::size_t lineNumber = 1;
    try {
        while (!lines.AtEnd()) {
            const std::string_view line = Trim(lines.Next());
            lineNumber = lines.Number();
            if (line.empty() || line.starts_with(';'))
                continue;
            if (line.starts_with('[')) {
                const std::vector<std::string> names = ParseSection(line, hiveName);
                if (document.KeyBytes() + HiveDocument::MostKeyBytesAdded(names) > MostKeyBytes)
                    throw Refusal{"more keys than a settings file holds"};
                current = &document.Ensure(names);
                continue;
            }
            if (!current)
                throw Refusal{"a value before the first key"};
            // Long hex data goes on in the next line after a trailing backslash.
            std::string joined(line);
            while (!joined.empty() && joined.back() == '\\') {
                joined.pop_back();
                if (lines.AtEnd())
                    break;
                joined += Trim(lines.Next());
            }
            ParseValueLine(joined, *current, ansiText);
        }
    } catch (const Refusal& refusal) {
        return ExportFileError{lineNumber, refusal.reason};
    }
    return document;
}

std::string FormatExportFile(const HiveDocument& document, std::string_view hiveName)
{
    std::string text = std::string(Version5Header) + std::string(LineEnd) + std::string(LineEnd);
    for (const auto& [folded, key] : document.Keys()) {
        if (folded.empty() && key.values.empty())
            continue; // the hive itself needs no section of its own
        text += '[';
        text += hiveName;
        if (!key.path.empty()) {
            text += '\\';
            text += key.path;
        }
        text += ']';
        text += LineEnd;
        for (const NamedValue& entry : key.values)
            text += FormatValue(entry) + std::string(LineEnd);
        text += LineEnd;
    }
    const std::vector<std::uint8_t> utf16 = Utf8ToUtf16Le(text);
    std::string bytes = "\xFF\xFE";
    bytes.append(utf16.begin(), utf16.end());
    return bytes;
}

} // namespace orvane::platform::registry
