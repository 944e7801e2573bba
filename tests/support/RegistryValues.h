#pragma once

#include "platform/Registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::test {

// Registry values built byte for byte.
platform::registry::Value TextData(std::string_view utf8); // REG_SZ with its NUL
platform::registry::Value DwordData(std::uint32_t number);
platform::registry::Value RawData(std::uint32_t type, std::string_view bytes);

// "type 1: 61 00 00 00", for comparisons with readable failure messages.
std::string Describe(const platform::registry::Value& value);
std::string Describe(const std::optional<platform::registry::Value>& value); // "missing" when empty

// Writes a value through the store, creating the key; false when refused.
bool StoreValue(platform::registry::Hive hive, const std::string& keyPath, const std::string& name,
                const platform::registry::Value& value);

// The stored value; nothing when the key or the value is missing.
std::optional<platform::registry::Value> StoredValue(platform::registry::Hive hive,
                                                     const std::string& keyPath,
                                                     const std::string& name);

} // namespace orvane::test
