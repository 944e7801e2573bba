// Settings for the round trip with Wine's regedit (scripts/regedit-roundtrip.sh), kept in the
// portable store of the folder that ORVANE_REGISTRY_DIR names: values of every kind the program and
// regedit exchange, and a REGEDIT4 file of values in the ANSI code page.
//   key             prints the key of the values as regedit names it
//   write           stores the values, as the program stores its settings
//   reg-add         lists the values for reg add: key, value name, type and data, each ended
//                   by a NUL
//   check           compares the stored values with them byte for byte; exit status 1 on a
//                   difference
//   regedit4-key, write-regedit4, check-regedit4: the same for the REGEDIT4 file
#include "platform/Registry.h"
#include "support/RegistryValues.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace orvane;
using namespace orvane::test;
using namespace std::string_literals;
namespace registry = platform::registry;

const std::string Key = "Software\\Brenmoor\\Round trip ✓";

struct Entry {
    std::string key;
    std::string name;
    const char* type;    // as reg add names it
    std::string regData; // as reg add takes it
    registry::Value value;
};

const std::vector<Entry>& Fixture()
{
    static const std::vector<Entry> entries = {
        {Key, "", "REG_SZ", "default ✓", TextData("default ✓")},
        {Key, "Näme ✓", "REG_SZ", "Grüße € ✓", TextData("Grüße € ✓")},
        {Key, "Path", "REG_SZ", R"(C:\Data\"TLE"\)", TextData(R"(C:\Data\"TLE"\)")},
        {Key, R"(Odd "q" \ x)", "REG_SZ", "x", TextData("x")},
        {Key, "Empty", "REG_SZ", "", TextData("")},
        {Key, "Count", "REG_DWORD", "42", DwordData(42)},
        {Key, "Expand", "REG_EXPAND_SZ", R"(%USERPROFILE%\Orbits ✓)",
         WideData(registry::TypeExpandString, R"(%USERPROFILE%\Orbits ✓)")},
        {Key, "Multi", "REG_MULTI_SZ", R"(one\0twö ✓)", WideData(7, "one\0twö ✓\0"s)},
        {Key, "Lines", "REG_SZ", "first\r\nsecond\nthird", TextData("first\r\nsecond\nthird")},
        {Key + "\\Zürich", "Inside", "REG_SZ", "ü", TextData("ü")},
    };
    return entries;
}

// A REGEDIT4 file in Windows-1252 and the values it holds.
const std::string Regedit4Key = "Software\\Brenmoor\\Round trip ANSI \xfc";

const std::string Regedit4File = "REGEDIT4\r\n"
                                 "\r\n"
                                 "[HKEY_CURRENT_USER\\" +
                                 Regedit4Key +
                                 "]\r\n"
                                 "\"N\xe4me\"=\"\x80 \xfc \\\\ \\\"q\\\"\"\r\n"
                                 "\"Lines\"=\"a\\nb\"\r\n"
                                 "\"Count\"=dword:0000002a\r\n"
                                 "\"Expand\"=hex(2):25,54,4c,45,25,5c,fc,80,00\r\n"
                                 "\"Multi\"=hex(7):6f,6e,65,00,74,77,f6,00,00\r\n"
                                 "\"Text\"=hex(1):fc,00\r\n"
                                 "\"Binary\"=hex:fc,80\r\n"
                                 "\r\n";

const std::vector<Entry>& Regedit4Values()
{
    const std::string key = "Software\\Brenmoor\\Round trip ANSI ü";
    static const std::vector<Entry> entries = {
        {key, "Näme", "", "", TextData(R"(€ ü \ "q")")},
        {key, "Lines", "", "", TextData("a\nb")},
        {key, "Count", "", "", DwordData(42)},
        {key, "Expand", "", "", WideData(registry::TypeExpandString, R"(%TLE%\ü€)")},
        {key, "Multi", "", "", WideData(7, "one\0twö\0"s)},
        {key, "Text", "", "", TextData("ü")},
        {key, "Binary", "", "", RawData(registry::TypeBinary, "\xfc\x80")},
    };
    return entries;
}

int Write()
{
    for (const Entry& entry : Fixture()) {
        if (!StoreValue(registry::Hive::CurrentUser, entry.key, entry.name, entry.value)) {
            std::cerr << "cannot store " << entry.key << " " << entry.name << "\n";
            return 1;
        }
    }
    return 0;
}

int ListForRegAdd()
{
    for (const Entry& entry : Fixture()) {
        for (const std::string& field : {"HKEY_CURRENT_USER\\" + entry.key, entry.name,
                                         std::string(entry.type), entry.regData})
            std::cout << field << '\0';
    }
    return 0;
}

int WriteRegedit4()
{
    const char* folder = std::getenv("ORVANE_REGISTRY_DIR");
    std::ofstream file(std::string(folder ? folder : ".") + "/HKEY_CURRENT_USER.reg",
                       std::ios::binary);
    file << Regedit4File;
    return file.flush() ? 0 : 1;
}

int Check(const std::vector<Entry>& entries)
{
    int differences = 0;
    for (const Entry& entry : entries) {
        const std::string stored =
            Describe(StoredValue(registry::Hive::CurrentUser, entry.key, entry.name));
        if (stored != Describe(entry.value)) {
            std::cerr << entry.key << " \"" << entry.name << "\": " << stored << ", expected "
                      << Describe(entry.value) << "\n";
            ++differences;
        }
    }
    return differences == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string command = argc == 2 ? argv[1] : "";
    if (command == "key" || command == "regedit4-key") {
        const std::string& key = command == "key" ? Key : Regedit4Values().front().key;
        std::cout << "HKEY_CURRENT_USER\\" << key << "\n";
        return 0;
    }
    if (command == "write")
        return Write();
    if (command == "reg-add")
        return ListForRegAdd();
    if (command == "check")
        return Check(Fixture());
    if (command == "write-regedit4")
        return WriteRegedit4();
    if (command == "check-regedit4")
        return Check(Regedit4Values());
    std::cerr << "usage: " << argv[0]
              << " key|write|reg-add|check|regedit4-key|write-regedit4|check-regedit4\n";
    return 2;
}
