#include "platform/Registry.h"
#include "platform/Utf16.h"
#include "support/ForkedChild.h"
#include "support/RegistryTestFolder.h"
#include "support/RegistryValues.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
namespace registry = platform::registry;
using registry::Hive;
using namespace std::string_literals;

const std::string Header = "Windows Registry Editor Version 5.00\r\n\r\n";

std::vector<std::string> FileLines(const std::string& path)
{
    std::vector<std::string> lines;
    const std::string text = ReadBytes(path);
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Sets an environment variable for the life of the object, then puts the old state back.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        Apply(value);
    }
    ~EnvironmentOverride() { Apply(old_); }

private:
    void Apply(const std::optional<std::string>& value)
    {
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }

    const char* name_;
    std::optional<std::string> old_;
};

class RegistryStoreTest : public ::testing::Test {
protected:
    RegistryTestFolder folder;
    const std::string keyPath = "\\Software\\Brenmoor\\Orvane";
};

TEST_F(RegistryStoreTest, EveryKindOfValueIsWrittenAsRegeditWritesItAndReadsBackByteForByte)
{
    struct Case {
        std::string name;
        registry::Value value;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"Plain", TextData(R"(C:\Data "TLE" Zürich ✓)"), R"("Plain"="C:\\Data \"TLE\" Zürich ✓")"},
        {"", TextData("default"), R"(@="default")"},
        {"Empty", TextData(""), R"("Empty"="")"},
        {"UseEumetsat", DwordData(10), R"("UseEumetsat"=dword:0000000a)"},
        {"Cut", RawData(1, "a\0\0\0b\0\0\0"s), R"("Cut"=hex(1):61,00,00,00,62,00,00,00)"},
        {"NoTerminator", RawData(1, ""), R"("NoTerminator"=hex(1):)"},
        {"LineBreak", TextData("a\r\nb"), R"("LineBreak"=hex(1):61,00,0d,00,0a,00,62,00,00,00)"},
        {"LoneSurrogate", RawData(1, "\x00\xd8\0\0"s), R"("LoneSurrogate"=hex(1):00,d8,00,00)"},
        {"Expand", RawData(2, "%\0X\0\0\0"s), R"("Expand"=hex(2):25,00,58,00,00,00)"},
        {"ShortDword", RawData(4, "\x01\x02"), R"("ShortDword"=hex(4):01,02)"},
        {"Qword", RawData(11, "\x01\x02\x03\x04\x05\x06\x07\x08"),
         R"("Qword"=hex(b):01,02,03,04,05,06,07,08)"},
        {R"(Odd "name" \ here)", TextData("x"), R"("Odd \"name\" \\ here"="x")"},
    };
    std::string blob;
    for (int i = 0; i < 100; ++i)
        blob += static_cast<char>(i);

    for (const Case& c : cases)
        ASSERT_TRUE(StoreValue(Hive::CurrentUser, keyPath, c.name, c.value)) << c.name;
    ASSERT_TRUE(StoreValue(Hive::CurrentUser, keyPath, "Blob", RawData(3, blob)));

    const std::string file = folder.HiveFile(Hive::CurrentUser);
    const std::string text = ReadBytes(file);
    EXPECT_EQ(text.rfind(Header + "[HKEY_CURRENT_USER\\Software]\r\n\r\n"
                                  "[HKEY_CURRENT_USER\\Software\\Brenmoor]\r\n\r\n"
                                  "[HKEY_CURRENT_USER\\Software\\Brenmoor\\Orvane]\r\n",
                         0),
              0u)
        << text;
    const std::vector<std::string> lines = FileLines(file);
    for (const Case& c : cases)
        EXPECT_TRUE(Contains(lines, c.line)) << c.line << "\n" << text;
    EXPECT_NE(text.find("\"Blob\"=hex:00,01,02,"), std::string::npos) << text;
    EXPECT_NE(text.find(",\\\r\n  "), std::string::npos) << "long data is wrapped\n" << text;
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 80u) << line;

    for (const Case& c : cases) {
        EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, keyPath, c.name)), Describe(c.value))
            << c.name;
    }
    EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, keyPath, "Blob")), Describe(RawData(3, blob)));
}

TEST_F(RegistryStoreTest, ReadsARegeditExportInUtf16WithContinuationLinesAndKeepsItOnTheNextSave)
{
    const std::string exported =
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Brenmoor\\Corvath]\r\n"
        "@=\"Tracker\"\r\n"
        "\"TwoLineDataPath\"=\"C:\\\\Users\\\\Ann\\\\TLE \\\"daily\\\"\"\r\n"
        "\"Expanded\"=hex(2):25,00,55,00,53,00,45,00,52,00,50,00,52,00,4f,00,46,00,49,00,\\\r\n"
        "  4c,00,45,00,25,00,5c,00,54,00,4c,00,45,00,00,00\r\n"
        "\"Flags\"=dword:0000002a\r\n"
        "\"Blob\"=hex:de,ad,be,ef\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Brenmoor\\Lunderby\\Empty]\r\n"
        "\r\n";
    const std::vector<std::uint8_t> utf16 = platform::Utf8ToUtf16Le(exported);
    WriteBytes(folder.HiveFile(Hive::CurrentUser),
               "\xFF\xFE"s + std::string(utf16.begin(), utf16.end()));

    const std::string corvath = "Software\\Brenmoor\\Corvath";
    auto expectExportedValues = [&] {
        EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, corvath, "")), Describe(TextData("Tracker")));
        EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, corvath, "TwoLineDataPath")),
                  Describe(TextData(R"(C:\Users\Ann\TLE "daily")")));
        std::vector<std::uint8_t> expanded = platform::Utf8ToUtf16Le("%USERPROFILE%\\TLE");
        expanded.insert(expanded.end(), {0, 0});
        EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, corvath, "Expanded")),
                  Describe(registry::Value{registry::TypeExpandString, expanded}));
        EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, corvath, "Flags")), Describe(DwordData(42)));
        EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, corvath, "Blob")),
                  Describe(RawData(3, "\xde\xad\xbe\xef")));
        EXPECT_TRUE(registry::KeyExists(Hive::CurrentUser, "Software\\Brenmoor\\Lunderby\\Empty"));
        EXPECT_TRUE(registry::KeyExists(Hive::CurrentUser, "Software\\Brenmoor\\Lunderby"))
            << "a key's parents exist even when the export lists no section for them";
    };
    expectExportedValues();

    ASSERT_TRUE(StoreValue(Hive::CurrentUser, corvath, "Added", DwordData(1)));
    EXPECT_EQ(ReadBytes(folder.HiveFile(Hive::CurrentUser)).rfind(Header, 0), 0u)
        << "saved as UTF-8 without byte-order mark";
    expectExportedValues();
    EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, corvath, "Added")), Describe(DwordData(1)));
}

TEST_F(RegistryStoreTest, NamesCompareWithoutRegardToCaseAndKeepTheCaseTheyWereCreatedWith)
{
    ASSERT_TRUE(StoreValue(Hive::CurrentUser, keyPath, "UseEumetsat", DwordData(1)));
    ASSERT_TRUE(StoreValue(Hive::CurrentUser, "SOFTWARE\\brenmoor\\ORVANE\\Sub", "USEEUMETSAT",
                           DwordData(7)));
    ASSERT_TRUE(StoreValue(Hive::CurrentUser, "software\\BRENMOOR\\orvane", "USEEUMETSAT", DwordData(0)));

    EXPECT_TRUE(registry::KeyExists(Hive::CurrentUser, "\\software\\brenmoor\\orvane\\SUB"));
    EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, keyPath, "useeumetsat")), Describe(DwordData(0)));
    const std::vector<std::string> lines = FileLines(folder.HiveFile(Hive::CurrentUser));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), R"("UseEumetsat"=dword:00000000)"), 1);
    EXPECT_TRUE(Contains(lines, "[HKEY_CURRENT_USER\\Software\\Brenmoor\\Orvane\\Sub]"));
    EXPECT_TRUE(Contains(lines, R"("USEEUMETSAT"=dword:00000007)"));
    EXPECT_FALSE(Contains(lines, "[HKEY_CURRENT_USER\\SOFTWARE]"));
}

TEST_F(RegistryStoreTest, AFileThatCannotBeParsedIsNeitherTrustedNorOverwritten)
{
    const std::string software = "[HKEY_CURRENT_USER\\Software]\r\n";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not an export", "garbage\r\n" + software},
        {"older export format", "REGEDIT4\r\n\r\n" + software},
        {"bad number", Header + software + "\"a\"=dword:xyz\r\n"},
        {"value before any key", Header + "\"a\"=\"b\"\r\n" + software},
        {"another hive", Header + software + "[HKEY_LOCAL_MACHINE\\Software]\r\n"},
        {"a deletion", Header + software + "[-HKEY_CURRENT_USER\\Software\\Old]\r\n"},
        {"unknown escape", Header + software + "\"a\"=\"C:\\Temp\"\r\n"},
        {"unterminated text", Header + software + "\"a\"=\"open\r\n"},
        {"bad hex", Header + software + "\"a\"=hex:01,,02\r\n"},
    };
    const std::string file = folder.HiveFile(Hive::CurrentUser);
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        WriteBytes(file, content);
        EXPECT_FALSE(registry::KeyExists(Hive::CurrentUser, "Software"));
        EXPECT_EQ(registry::OpenKey(Hive::CurrentUser, "Software"), nullptr);
        EXPECT_EQ(registry::CreateKey(Hive::CurrentUser, "Software\\New"), nullptr);
        EXPECT_EQ(ReadBytes(file), content);
    }
}

TEST_F(RegistryStoreTest, ProcessesSavingAtTheSameTimeLoseNothing)
{
    constexpr int Children = 4;
    constexpr int ValuesEach = 40;
    auto name = [](int child, int index) {
        return "Child" + std::to_string(child) + "Value" + std::to_string(index);
    };

    std::vector<int> children;
    for (int child = 0; child < Children; ++child) {
        children.push_back(StartChild([&, child] {
            for (int index = 0; index < ValuesEach; ++index) {
                if (!StoreValue(Hive::CurrentUser, keyPath, name(child, index), DwordData(index)))
                    return 1;
            }
            return 0;
        }));
    }
    for (const int child : children)
        EXPECT_EQ(WaitForChild(child), 0);

    for (int child = 0; child < Children; ++child) {
        for (int index = 0; index < ValuesEach; ++index) {
            EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, keyPath, name(child, index))),
                      Describe(DwordData(index)))
                << name(child, index);
        }
    }
}

TEST_F(RegistryStoreTest, ReadingCreatesNothingAndTheFirstSaveCreatesTheHiveWithItsPermissions)
{
    struct Case {
        Hive hive;
        fs::perms folderPerms;
        fs::perms filePerms;
    };
    using enum fs::perms;
    const Case cases[] = {
        {Hive::CurrentUser, owner_all, owner_read | owner_write},
        {Hive::LocalMachine, owner_all | group_read | group_exec | others_read | others_exec,
         owner_read | owner_write | group_read | others_read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hive == Hive::CurrentUser ? "current user" : "local machine");
        const fs::path parent = fs::path(folder.Path()) / (c.hive == Hive::CurrentUser ? "user" : "machine");
        const fs::path hiveFolder = parent / "registry";
        const EnvironmentOverride registryDir("ORVANE_REGISTRY_DIR", hiveFolder.string());

        EXPECT_FALSE(registry::KeyExists(c.hive, keyPath));
        EXPECT_EQ(registry::OpenKey(c.hive, keyPath), nullptr);
        EXPECT_FALSE(fs::exists(parent)) << "reading created a folder";

        ASSERT_TRUE(StoreValue(c.hive, keyPath, "UseEumetsat", DwordData(1)));
        EXPECT_EQ(fs::status(parent).permissions(), c.folderPerms);
        EXPECT_EQ(fs::status(hiveFolder).permissions(), c.folderPerms);
        const fs::path file = hiveFolder / (c.hive == Hive::CurrentUser ? "HKEY_CURRENT_USER.reg"
                                                                        : "HKEY_LOCAL_MACHINE.reg");
        EXPECT_EQ(fs::status(file).permissions(), c.filePerms);
        EXPECT_TRUE(fs::exists(file.string() + ".lock"));
    }
}

TEST_F(RegistryStoreTest, WithoutRegistryFolderTheUserHiveLivesInTheUsersConfigurationFolder)
{
    const EnvironmentOverride noRegistryDir("ORVANE_REGISTRY_DIR", std::nullopt);
    {
        const EnvironmentOverride config("XDG_CONFIG_HOME", folder.Path() + "/config");
        ASSERT_TRUE(StoreValue(Hive::CurrentUser, keyPath, "UseEumetsat", DwordData(1)));
        EXPECT_TRUE(FileExists(folder.Path() + "/config/orvane/HKEY_CURRENT_USER.reg"));
    }
    {
        const EnvironmentOverride relativeConfig("XDG_CONFIG_HOME", "relative");
        const EnvironmentOverride home("HOME", folder.Path() + "/home");
        ASSERT_TRUE(StoreValue(Hive::CurrentUser, keyPath, "UseEumetsat", DwordData(1)));
        EXPECT_TRUE(FileExists(folder.Path() + "/home/.config/orvane/HKEY_CURRENT_USER.reg"));
        EXPECT_FALSE(FileExists("relative"));
    }
}

TEST_F(RegistryStoreTest, AUserWhoMayNotWriteTheHiveMayReadItButNotOpenItForFullAccess)
{
    const std::string machineKey = "Software\\Quillanor\\haldorin";
    ASSERT_TRUE(StoreValue(Hive::LocalMachine, machineKey, "UseEumetsat", DwordData(1)));
    const std::string file = folder.HiveFile(Hive::LocalMachine);
    const std::string before = ReadBytes(file);
    // Refuses writing for a user who is not root; the child gives up root rights for the rest.
    fs::permissions(folder.Path(), fs::perms::owner_write, fs::perm_options::remove);

    const int result = RunInChild(
        [&] {
            if (!registry::KeyExists(Hive::LocalMachine, machineKey))
                return 1;
            if (registry::OpenKey(Hive::LocalMachine, machineKey))
                return 2;
            if (registry::CreateKey(Hive::LocalMachine, machineKey))
                return 3;
            if (registry::CreateKey(Hive::LocalMachine, "Software\\Other"))
                return 4;
            return 0;
        },
        ChildRights::Unprivileged);
    fs::permissions(folder.Path(), fs::perms::owner_write, fs::perm_options::add);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(file), before);
}

} // namespace
} // namespace orvane::test
