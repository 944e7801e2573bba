#pragma once

#include "platform/Registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::test {

// Registry values built byte for byte.
platform::registry::Value TextData(std::string_view utf8); // REG_SZ with its NUL
platform::registry::Value DwordData(std::uint32_t number);
platform::registry::Value RawData(std::uint32_t type, std::string_view bytes);

// UTF-16LE text with a terminating NUL, as REG_SZ, REG_EXPAND_SZ or REG_MULTI_SZ data (for the
// last, each string of the text ends in a NUL of its own: "one\0two\0").
platform::registry::Value WideData(std::uint32_t type, std::string_view utf8);

// "type 1: 61 00 00 00", for comparisons with readable failure messages.
std::string Describe(const platform::registry::Value& value);
std::string Describe(const std::optional<platform::registry::Value>& value); // "missing" when empty

// The bytes of a regedit export file of the UTF-8 text: UTF-16LE with a byte-order mark.
std::string Utf16File(std::string_view utf8);
// The UTF-8 text of such a file.
std::string Utf16FileText(std::string_view bytes);
// The lines of such a text, which end in CR LF.
std::vector<std::string> CrLfLines(const std::string& text);

// Writes a value through the store, creating the key; false when refused.
bool StoreValue(platform::registry::Hive hive, const std::string& keyPath, const std::string& name,
                const platform::registry::Value& value);

// The stored value; nothing when the key or the value is missing.
std::optional<platform::registry::Value>
StoredValue(platform::registry::Hive hive, const std::string& keyPath, const std::string& name);

} // namespace orvane::test
