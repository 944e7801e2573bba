// Settings for the round trip with Wine's regedit (scripts/regedit-roundtrip.sh): values of every
// kind the program and regedit exchange, kept in the portable store of the folder that
// ORVANE_REGISTRY_DIR names.
//   key      prints the fixture's key as regedit names it
//   write    stores the values, as the program stores its settings
//   reg-add  lists the values for reg add: key, value name, type and data, each ended by a NUL
//   check    compares the stored values with the fixture byte for byte; exit status 1 when one differs
#include "platform/Registry.h"
#include "support/RegistryValues.h"

#include <cstdio>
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
        for (const std::string& field :
             {"HKEY_CURRENT_USER\\" + entry.key, entry.name, std::string(entry.type), entry.regData})
            std::cout << field << '\0';
    }
    return 0;
}

int Check()
{
    int differences = 0;
    for (const Entry& entry : Fixture()) {
        const std::string stored = Describe(StoredValue(registry::Hive::CurrentUser, entry.key, entry.name));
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
    if (command == "key") {
        std::cout << "HKEY_CURRENT_USER\\" << Key << "\n";
        return 0;
    }
    if (command == "write")
        return Write();
    if (command == "reg-add")
        return ListForRegAdd();
    if (command == "check")
        return Check();
    std::cerr << "usage: " << argv[0] << " key|write|reg-add|check\n";
    return 2;
}
