#include "StoredSettings.h"

#include "settings/RegistryText.h"
#include "settings/RegistryVariables.h"
#include "support/RegistryValues.h"

#include <gtest/gtest.h>

namespace orvane::test {

namespace registry = platform::registry;

std::optional<registry::Value> StoredValue(const std::string& name)
{
    return StoredValue(registry::Hive::CurrentUser, SettingsKeyPath(), name);
}

std::optional<std::string> StoredText(const std::string& name)
{
    const std::optional<registry::Value> value = StoredValue(name);
    return value ? ValueAsText(*value) : std::nullopt;
}

void StoreText(const std::string& name, const std::string& text)
{
    ASSERT_TRUE(StoreValue(registry::Hive::CurrentUser, SettingsKeyPath(), name, TextValue(text)));
}

void StoreDword(const std::string& name, std::uint32_t number)
{
    ASSERT_TRUE(
        StoreValue(registry::Hive::CurrentUser, SettingsKeyPath(), name, DwordData(number)));
}

void StoreSiblingText(const std::string& program, const std::string& name, const std::string& text)
{
    ASSERT_TRUE(StoreValue(registry::Hive::CurrentUser, VendorKeyPath() + "\\" + program, name,
                           TextValue(text)));
}

} // namespace orvane::test
