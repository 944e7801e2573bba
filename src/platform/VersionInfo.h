#pragma once

#include <string>

namespace orvane::platform {

// The "FileVersion" of the running program: on Windows from its version resource (empty when it
// has none), elsewhere the version the build compiled in.
std::string ProgramFileVersion();

// The "FileVersion" of the version resource of the executable at path (first translation); empty
// when it has none. Always empty where executables carry no version resource.
std::string FileVersionOf(const std::string& path);

} // namespace orvane::platform
