#pragma once

#include "utils/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

// Whether the path names an existing file (not a folder).
bool IsFile(const std::string& path);

// Last-write time of a file as a UTC date-time; 0 when the path is missing or a folder.
TDateTime FileTimeUTC(const std::string& path);

// Size of a file in bytes; throws IoError when it cannot be opened.
std::int32_t FileSizeOf(const std::string& path);

// Whether the file exists and is larger than threshold bytes.
bool IsFileLargerThan(const std::string& path, std::int32_t threshold);

// Appends to list the folder part of wildcardPath (up to its last folder delimiter) followed by
// the name of every matching entry, files and folders alike, in the order the system lists them.
void ListFiles(const std::string& wildcardPath, std::vector<std::string>& list);

} // namespace orvane
