#pragma once

#include "platform/Registry.h"

#include <optional>
#include <string>
#include <string_view>

// Text settings as the registry holds them: REG_SZ, UTF-16LE with a terminating NUL.
namespace orvane {

// The REG_SZ value of the text.
platform::registry::Value TextValue(std::string_view text);

// A value read as text: size 0 is the empty text whatever the type; otherwise only REG_SZ and
// REG_EXPAND_SZ (taken literally, references not expanded) are text, and the text ends at its
// first NUL. Nothing for any other type.
std::optional<std::string> ValueAsText(const platform::registry::Value& value);

// Probes the key for reading (creating nothing), opens it for full access and reads the value as
// text. Nothing on any failure: missing key or value, no full access, a type that is not text.
std::optional<std::string> ReadTextValue(platform::registry::Hive hive, const std::string& keyPath,
                                         const std::string& valueName);

} // namespace orvane
