#pragma once

#include <string>

namespace orvane {

// A text value of a sibling program of the same vendor (always under HKEY_CURRENT_USER); empty
// when the key or value is missing or not text.
std::string ReadProgramSetting(const std::string& programName, const std::string& valueName);

} // namespace orvane
