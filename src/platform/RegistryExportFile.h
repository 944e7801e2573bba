#pragma once

#include "platform/RegistryDocument.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

// regedit's export files, so that a user can exchange a hive with regedit in both directions.
// Read: "Windows Registry Editor Version 5.00" files in UTF-16LE (with byte-order mark) or UTF-8
// (with or without), and "REGEDIT4" files in Windows-1252, the ANSI code page of Western Windows
// systems (this system has none of its own). Written: as regedit exports, UTF-16LE with a
// byte-order mark, CRLF line ends, regedit's escapes and its wrapping of long hex data.
namespace orvane::platform::registry {

struct ExportFileError {
    std::size_t line; // of the file, 1 for the first
    std::string reason;
};

// The hive held by an export file of the named hive ("HKEY_CURRENT_USER"), or the first thing that
// keeps the file from being one; a file with any error is not used at all. What an export never
// holds (deletions, keys of another hive) counts as an error.
std::variant<HiveDocument, ExportFileError> ParseExportFile(std::string_view bytes,
                                                            std::string_view hiveName);

// The export file of the hive. Every value reads back byte for byte.
std::string FormatExportFile(const HiveDocument& document, std::string_view hiveName);

} // namespace orvane::platform::registry
