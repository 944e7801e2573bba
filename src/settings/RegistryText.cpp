#include "settings/RegistryText.h"

#include "platform/Utf16.h"

namespace orvane {

namespace registry = platform::registry;

registry::Value TextValue(std::string_view text)
{
    registry::Value value;
    value.type = registry::TypeString;
    value.data = platform::Utf8ToUtf16Le(text);
    value.data.insert(value.data.end(), {0, 0});
    return value;
}

std::optional<std::string> ValueAsText(const registry::Value& value)
{
    if (value.data.empty())
        return std::string();
    if (value.type != registry::TypeString && value.type != registry::TypeExpandString)
        return std::nullopt;
    std::size_t length = 0;
    while (length + 1 < value.data.size() &&
           (value.data[length] != 0 || value.data[length + 1] != 0))
        length += 2;
    return platform::Utf16ToUtf8(value.data.data(), length);
}

std::optional<std::string> ReadTextValue(registry::Hive hive, const std::string& keyPath,
                                         const std::string& valueName)
{
    if (!registry::KeyExists(hive, keyPath))
        return std::nullopt;
    const auto key = registry::OpenKey(hive, keyPath);
    registry::Value value;
    if (!key || !key->QueryValue(valueName, value))
        return std::nullopt;
    return ValueAsText(value);
}

} // namespace orvane
