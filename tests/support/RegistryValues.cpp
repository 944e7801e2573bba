#include "support/RegistryValues.h"

#include "platform/Utf16.h"

namespace orvane::test {

namespace registry = platform::registry;

registry::Value TextData(std::string_view utf8)
{
    registry::Value value{registry::TypeString, platform::Utf8ToUtf16Le(utf8)};
    value.data.insert(value.data.end(), {0, 0});
    return value;
}

registry::Value WideData(std::uint32_t type, std::string_view utf8)
{
    registry::Value value = TextData(utf8);
    value.type = type;
    return value;
}

registry::Value DwordData(std::uint32_t number)
{
    return {registry::TypeDword,
            {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
             static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)}};
}

registry::Value RawData(std::uint32_t type, std::string_view bytes)
{
    return {type, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

std::string Describe(const registry::Value& value)
{
    std::string text = "type " + std::to_string(value.type) + ":";
    for (const std::uint8_t byte : value.data) {
        static const char digits[] = "0123456789abcdef";
        text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::string Describe(const std::optional<registry::Value>& value)
{
    return value ? Describe(*value) : std::string("missing");
}

std::string Utf16File(std::string_view utf8)
{
    const std::vector<std::uint8_t> units = platform::Utf8ToUtf16Le(utf8);
    return "\xFF\xFE" + std::string(units.begin(), units.end());
}

std::string Utf16FileText(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE"))
        bytes.remove_prefix(2);
    return platform::Utf16ToUtf8(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::vector<std::string> CrLfLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool StoreValue(registry::Hive hive, const std::string& keyPath, const std::string& name,
                const registry::Value& value)
{
    const auto key = registry::CreateKey(hive, keyPath);
    return key && key->SetValue(name, value);
}

std::optional<registry::Value> StoredValue(registry::Hive hive, const std::string& keyPath,
                                           const std::string& name)
{
    const auto key = registry::OpenKey(hive, keyPath);
    registry::Value value;
    if (!key || !key->QueryValue(name, value))
        return std::nullopt;
    return value;
}

} // namespace orvane::test
