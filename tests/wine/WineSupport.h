#pragma once

// What the tests of the Windows zip and installer share: a throw-away Wine prefix, Windows
// programs run in it, its registry read and written with reg.exe, and the files a local
// element-set service answers with.

#include "support/TempDir.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::test {

// A Wine prefix of its own for this process, with a persistent wineserver that answers at once;
// removed with everything in it at the end.
class WinePrefix {
public:
    WinePrefix();
    ~WinePrefix();
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    // The Unix path of a path in the prefix ("C:\users\..." or "Z:\tmp\...").
    std::string UnixPath(const std::string& windowsPath) const;

private:
    TempDir folder_;
};

// The path as Windows programs under Wine see it: drive Z: is the root folder.
std::string WindowsPath(const std::string& unixPath);

struct Output {
    int status = -1;
    std::string text;
};

// Runs a program of the Wine prefix, or a Windows program file, and collects what it prints.
Output Wine(const std::vector<std::string>& arguments);

// A Windows environment variable as the prefix's programs see it.
std::string WindowsVariable(const std::string& name);

// The view of HKEY_LOCAL_MACHINE that reg.exe works on: the 32-bit programs' or the 64-bit ones'.
enum class View { Native, Bits32, Bits64 };

void RegAdd(const std::string& key, const std::string& name, const std::string& data,
            View view = View::Native, const std::string& type = "REG_SZ");
void RegDelete(const std::string& key, View view = View::Native);

struct RegValue {
    std::string type;
    std::string data;
    bool operator==(const RegValue&) const = default;
};
std::ostream& operator<<(std::ostream& out, const RegValue& value);

// The value as reg.exe shows it; nothing when it is missing.
std::optional<RegValue> RegQuery(const std::string& key, const std::string& name,
                                 View view = View::Native);

// Line 1 and line 2 of a made-up element set.
std::string Lines(const std::string& key, std::string_view epoch);

constexpr std::string_view ActiveEpoch = "26165.50000000";
const std::string ActivePath = "/NORAD/elements/gp.php?GROUP=active&FORMAT=csv";
const std::string StationsPath = "/NORAD/elements/gp.php?GROUP=stations&FORMAT=csv";

// Large enough to pass the program's check of the Active List, with the two default favourites
// (25544, 43689) first, at ActiveEpoch.
std::string ActiveList();

// The messages of a log file, without their time stamps.
std::vector<std::string> LoggedMessages(const std::string& logFile);

} // namespace orvane::test
