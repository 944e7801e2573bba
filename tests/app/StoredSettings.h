#pragma once

#include "platform/Registry.h"

#include <cstdint>
#include <optional>
#include <string>

// The program's settings as a test sets them up and reads them back, through the same store the
// program uses (pointed at a temporary folder by ORVANE_REGISTRY_DIR).
namespace orvane::test {

// Values in the program's own settings key.
std::optional<platform::registry::Value> StoredValue(const std::string& name);
std::optional<std::string> StoredText(const std::string& name);
void StoreText(const std::string& name, const std::string& text);
void StoreDword(const std::string& name, std::uint32_t number);

// A text value of a sibling program of the same vendor.
void StoreSiblingText(const std::string& program, const std::string& name, const std::string& text);

} // namespace orvane::test
