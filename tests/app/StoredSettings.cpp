#include "StoredSettings.h"

#include "settings/RegistryText.h"
#include "settings/RegistryVariables.h"

#include <gtest/gtest.h>

namespace orvane::test {

namespace registry = platform::registry;

std::optional<registry::Value> StoredValue(const std::string& name)
{
    const std::unique_ptr<registry::Key> key =
        registry::OpenKey(registry::Hive::CurrentUser, SettingsKeyPath());
    registry::Value value;
    if (!key || !key->QueryValue(name, value))
        return std::nullopt;
    return value;
}

std::optional<std::string> StoredText(const std::string& name)
{
    const std::optional<registry::Value> value = StoredValue(name);
    return value ? ValueAsText(*value) : std::nullopt;
}

void StoreText(const std::string& name, const std::string& text)
{
    ASSERT_TRUE(registry::CreateKey(registry::Hive::CurrentUser, SettingsKeyPath())
                    ->SetValue(name, TextValue(text)));
}

void StoreDword(const std::string& name, std::uint32_t number)
{
    registry::Value value{registry::TypeDword, {}};
    for (int shift = 0; shift < 32; shift += 8)
        value.data.push_back(static_cast<std::uint8_t>(number >> shift));
    ASSERT_TRUE(registry::CreateKey(registry::Hive::CurrentUser, SettingsKeyPath())
                    ->SetValue(name, value));
}

void StoreSiblingText(const std::string& program, const std::string& name,
                      const std::string& text)
{
    ASSERT_TRUE(registry::CreateKey(registry::Hive::CurrentUser, VendorKeyPath() + "\\" + program)
                    ->SetValue(name, TextValue(text)));
}

} // namespace orvane::test
