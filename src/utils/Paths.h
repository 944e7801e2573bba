#pragma once

#include <string>
#include <string_view>

namespace orvane {

// The path with a folder delimiter appended unless it already ends in one.
std::string IncludeTrailingPathDelimiter(std::string_view path);

// The part after the last folder delimiter.
std::string ExtractFileName(std::string_view path);

// The part up to and including the last folder delimiter (empty when there is none).
std::string ExtractFilePath(std::string_view path);

// The file name without its extension (the part from the last "." of the file name on).
std::string ExtractBaseName(std::string_view path);

// folder + name, or name alone when folder is empty; a delimiter is added between them as needed.
std::string JoinPath(std::string_view folder, std::string_view name);

// ASCII letters a to z changed to upper or lower case; every other byte unchanged.
std::string AsciiUpperCase(std::string_view text);
std::string AsciiLowerCase(std::string_view text);

} // namespace orvane
